#pragma once

#include "document/session.h"

#include <QString>

#include <functional>

class QWidget;

namespace vorsel {

class Texts;

// The session's questions as message boxes in the interface language, and the places and times of its files.
class SessionQuestions : public SessionHost
{
public:
    // `parent` gives the window the boxes belong to at the moment they come.
    SessionQuestions(const Texts& texts, std::function<QWidget*()> parent);

    bool mayOpenDespiteLock(const std::string& path, const LockState& lock) override;
    Answer askAboutOtherVersion(const std::string& path, const MergeOutcome* merge) override;
    bool mayWriteThroughLink(const std::string& path, const std::string& target) override;
    void tellVersionKept(const std::string& copy, bool otherVersion) override;
    void waitForOtherSave() override;
    std::string backupFolder() override;
    std::string backupTimestamp() override;
    bool busy() override;
    bool mayOverrideOtherCopy(const StepLabel& label, bool redo, const MergeOutcome& clashes) override;
    void tellStepBlocked(const StepLabel& label, bool redo, const MergeOutcome& clashes) override;
    void runAside(Work kind, const std::function<void(WorkProgress&)>& work,
                  const std::function<void()>& alongside) override;

    // The answer of the last question asked, as a DialogResult.
    int lastAnswer() const { return m_lastAnswer; }

private:
    const Texts& m_texts;
    std::function<QWidget*()> m_parent;
    int m_lastAnswer = 0;
};

// A lock field as it may be shown in a sentence: without control characters, and isolated, so that a right-to-left
// override in someone's user name cannot turn the rest of the sentence around.
QString isolatedLockField(const QString& field);

} // namespace vorsel
