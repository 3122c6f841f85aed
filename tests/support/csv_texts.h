#pragma once

#include <QByteArray>

namespace vorsel::test {

// What an export in Russian begins with: the UTF-8 byte order mark, then the header row.
inline const QByteArray kBom = "\xEF\xBB\xBF";
inline const QByteArray kRussianHeader = "Номер кабинета;Название кабинета;Описание кабинета;Ответственный за кабинет;"
                                         "Инвентарный номер;Название;Описание;Ответственный\r\n";

} // namespace vorsel::test
