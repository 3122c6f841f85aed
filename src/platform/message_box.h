#pragma once

#include "platform/ui_language.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace vorsel {

// Answer codes of the message boxes, as handlers store them in DialogAnswer.
enum DialogResult {
    ResultNone = 0,
    ResultOk = 1,
    ResultCancel = 2,
    ResultYes = 6,
    ResultNo = 7,
    ResultAll = 8,
};

enum class BoxIcon { Warning, Confirmation, Error, Information };
enum class BoxButtons { Ok, YesNo, YesCancel, YesCancelAll, YesNoCancel };

// Modal message boxes on QMessageBox with standard buttons ("All" is YesToAll) whose button texts speak the
// interface language. Closing a box without an answer gives its escape answer: Cancel where there is one,
// otherwise No (or OK for a single OK button). A key that comes within a burst of keys (a barcode scanner's code and
// its Enter) answers no box: only a key after the keyboard was still for a moment counts, and Escape always.
class MessageBox
{
public:
    static int show(QWidget* parent, BoxIcon icon, BoxButtons buttons, const QString& text, UiLanguage language);
    // The same box with `defaultAnswer` as its default button, for a question whose first answer is not the safe one.
    static int show(QWidget* parent, BoxIcon icon, BoxButtons buttons, const QString& text, UiLanguage language,
                    int defaultAnswer);

    static void warning(QWidget* parent, const QString& text, UiLanguage language)
    {
        show(parent, BoxIcon::Warning, BoxButtons::Ok, text, language);
    }
    static void error(QWidget* parent, const QString& text, UiLanguage language)
    {
        show(parent, BoxIcon::Error, BoxButtons::Ok, text, language);
    }

    // The language of the boxes shown by the error reporting, which has no window of its own to ask.
    static void setDefaultLanguage(UiLanguage language);
    static UiLanguage defaultLanguage();
};

// The one seam through which tests drive message boxes and file dialogs. A script is active from activate(), or
// from the first queued answer, until reset(); while it is active, queued answers are consumed, in order, by the
// next box or dialog instead of showing it, and every box and dialog, scripted or real, is recorded. Outside a
// script nothing is kept. A queued answer that is not one of the box's buttons counts as closing the box: the box
// gives its escape answer.
class DialogScript
{
public:
    struct ShownBox
    {
        BoxIcon icon;
        BoxButtons buttons;
        QString title;
        QString text;
        QStringList buttonTexts;
        int answer;
        int defaultAnswer = ResultNone; // the button Enter presses
    };
    struct ShownFileDialog
    {
        QString objectName;
        QString title;
        QString initialFileName;
        QString result; // empty when cancelled
        QString filter; // as the dialog was given it: "Description|*.ext"
    };

    static void activate();
    static bool isActive();

    static void queueAnswer(int dialogResult);
    // `thinkMs` is how long the person takes before answering: the dialog stands that long, the event loop running.
    static void queueFileName(const QString& path, int thinkMs = 0);
    static void queueFileCancel();
    // The next program-made dialog (see platform/modal_dialog.h) named `objectName` is shown without a modal loop,
    // and `step` acts on it as a person would, ending with accept() or reject(); a dialog the step leaves open is
    // rejected. Steps are taken in order; a dialog of another name finds none.
    static void queueDialogStep(const QString& objectName, const std::function<void(QDialog&)>& step);

    static const QList<ShownBox>& shownBoxes();
    static const QList<ShownFileDialog>& shownFileDialogs();
    // The object names of the program-made dialogs shown, in order.
    static const QStringList& shownDialogs();
    static int pendingAnswers();
    static int pendingFileAnswers();
    static int pendingDialogSteps();
    // Forgets the queues and the records and ends the script.
    static void reset();
};

} // namespace vorsel
