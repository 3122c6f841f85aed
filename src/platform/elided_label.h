#pragma once

#include <QLabel>

namespace vorsel {

// A one-line label that shows as much of its text as fits, cut in the middle ("/home/…/school.xml"), so that both
// ends of a long path stay readable; the whole text is one hover away, and it is what a screen reader hears.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it shows now, cut to the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace vorsel
