#pragma once

#include <QFrame>

namespace vorsel {

// The yellow hatched stripe that separates the rooms half of the main window from the items half.
class HatchedStripe : public QFrame
{
    Q_OBJECT
public:
    explicit HatchedStripe(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorsel
