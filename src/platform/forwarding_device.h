#pragma once

#include "files/atomic_write.h"

#include <QIODevice>

namespace vorsel {

// Hands what a Qt writer (the PDF writer) produces on to the temporary file of an atomic replacement.
class ForwardingDevice : public QIODevice
{
public:
    explicit ForwardingDevice(ByteSink& sink)
        : m_sink(sink)
    {
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_sink.write(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    ByteSink& m_sink;
};

} // namespace vorsel
