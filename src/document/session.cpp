#include "document/session.h"

#include "document/command_withdrawn.h"

#include <cerrno>
#include <exception>
#include <sys/stat.h>
#include <utility>

namespace vorsel {

Session::Session(SessionHost& host, std::unique_ptr<FileWatcher> watch)
    : m_host(host)
    , m_watch(std::move(watch))
{
    if (m_watch)
        m_watch->changed = [this] { fileChangedOnDisk(); };
}

Session::~Session()
{
    if (m_watch)
        m_watch->changed = nullptr;
}

// ---- Opening and closing ----

bool Session::mayOpen(const std::string& path)
{
    const LockState lock = inspectLock(lockFilePath(path));
    if (lock.verdict != LockVerdict::Held && lock.verdict != LockVerdict::Untrusted)
        return true;
    return m_host.mayOpenDespiteLock(path, lock);
}

void Session::create(const std::string& path)
{
    InventoryDatabase::writeEmptyFile(path);
    open(path);
}

void Session::open(const std::string& path)
{
    m_database.unload();
    ++m_treeGeneration;
    clearHistory();
    m_path = path;
    try {
        keepOpenFile(m_database.load(path));
    } catch (...) {
        // A file name without a tree would leave every later command failing; start over from no database.
        m_database.unload();
        forgetOpenFile();
        m_path.clear();
        closed.send();
        throw;
    }
    resumeLooseRecording();
    opened.send();
}

void Session::reopen()
{
    open(std::string(m_path));
}

void Session::saveAs(const std::string& path)
{
    // The tree goes straight to the chosen file, replacing it atomically: an empty database written there first
    // would destroy the file (possibly the open one) before its replacement is safely on disk.
    m_database.save(path);
    open(path);
}

void Session::close()
{
    m_database.unload();
    ++m_treeGeneration;
    clearHistory();
    forgetOpenFile();
    m_path.clear();
    closed.send();
}

void Session::makeBackupCopy()
{
    const std::string folder = m_host.backupFolder();
    const std::string name = folder + "/" + m_host.backupTimestamp() + ".xml";
    // The name is made up here and known in advance: a link planted at it is replaced, never written through.
    m_database.saveCopy(name, LinkHandling::ReplaceLink);
}

namespace {

// The file's name without its folder and its last extension.
std::string baseName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    // The copy's name is shown and remembered one per line.
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    return name;
}

// Cuts `text` to at most `size` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, std::size_t size)
{
    if (text.size() <= size)
        return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    text.resize(size);
    return text;
}

bool nameTaken(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

} // namespace

std::string Session::makeRecoveryCopy()
{
    const std::string folder = m_host.backupFolder();
    const std::string tail = " recovery " + m_host.backupTimestamp();
    // A long database name still leaves room for the tail and a counter within one file name's 255 bytes.
    const std::string stem = cutUtf8(baseName(m_path), 255 - tail.size() - std::string(" (99).xml").size()) + tail;
    // Copies of the program on databases of the same name in other folders may be stopped in the same second.
    std::string name = folder + "/" + stem + ".xml";
    for (int counter = 2; nameTaken(name) && counter <= 99; ++counter)
        name = folder + "/" + stem + " (" + std::to_string(counter) + ").xml";
    m_database.saveCopy(name, LinkHandling::ReplaceLink);
    return name;
}

void Session::keepOpenFile(const FileVersion& identity)
{
    m_openFile = identity;
    m_reportedBrokenFile = FileVersion();
    if (m_lock.path() != lockFilePath(m_path))
        m_lock.take(m_path);
    if (m_watch && m_watch->path() != m_path)
        m_watch->watch(m_path);
}

void Session::forgetOpenFile()
{
    m_openFile = FileVersion();
    m_reportedBrokenFile = FileVersion();
    m_lock.release();
    if (m_watch)
        m_watch->stop();
}

// ---- Saving ----

void Session::save(const std::function<void()>& alongside)
{
    const DiskCheck check = checkOnDisk(m_openFile, m_path);
    if (check.state == DiskState::Changed) {
        const SessionHost::Answer answer = m_host.askAboutOtherVersion(m_path);
        if (answer == SessionHost::Answer::No) {
            loadOtherVersion();
            throw CommandWithdrawn();
        }
        if (answer != SessionHost::Answer::Yes)
            throw CommandWithdrawn();
    }
    if (!alongside) {
        keepOpenFile(m_database.save(m_path));
        return;
    }
    // The file's identity is kept whatever becomes of the work alongside, so that the next save knows it.
    std::exception_ptr failure;
    keepOpenFile(m_database.save(m_path, [&alongside, &failure] {
        try {
            alongside();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (failure)
        std::rethrow_exception(failure);
}

bool Session::autoSaveDue() const
{
    // A command that changed nothing writes nothing: the file already holds the tree, and a database the user may
    // only read stays usable for browsing.
    return m_autoSave && m_database.hasUnsavedChanges();
}

void Session::autoSave()
{
    if (autoSaveDue())
        save();
}

void Session::autoSaveKeepingInStep(const std::function<void()>& bringInStep, const std::function<void()>& alongside)
{
    if (!autoSaveDue()) {
        if (alongside)
            alongside();
        return;
    }
    try {
        save(alongside);
    } catch (...) {
        bringInStep();
        throw;
    }
}

void Session::loadOtherVersion()
{
    // This version goes to the backup folder first, so that it is kept whatever the other one turns out to be.
    makeBackupCopy();
    InventoryDatabase fresh;
    const FileVersion identity = fresh.load(m_path);
    replaceTree(fresh, identity);
    reloaded.send();
}

// ---- Changes made by others ----

void Session::fileChangedOnDisk()
{
    if (!isOpen() || !m_database.isLoaded())
        return;
    // A question or a dialog on screen belongs to a command that works on the tree as it stands.
    if (m_host.busy()) {
        if (m_watch)
            m_watch->checkAgainLater();
        return;
    }
    const DiskCheck check = checkOnDisk(m_openFile, m_path);
    if (check.state == DiskState::AsRemembered) {
        m_openFile = check.current;
        return;
    }
    // A file that is gone is written again by the next save; changes here that are not saved yet are kept, and
    // the next save asks about the other version.
    if (check.state == DiskState::Missing || m_database.hasUnsavedChanges())
        return;
    if (sameStatus(check.current, m_reportedBrokenFile))
        return;

    InventoryDatabase fresh;
    FileVersion identity;
    try {
        identity = fresh.load(m_path);
    } catch (...) {
        // The tree stays, and the reason is told once for this version of the file.
        m_reportedBrokenFile = check.current;
        throw;
    }
    replaceTree(fresh, identity);
    reloaded.send();
}

void Session::replaceTree(InventoryDatabase& fresh, const FileVersion& identity)
{
    aboutToReplaceTree.send();
    m_database.swap(fresh);
    fresh.unload();
    ++m_treeGeneration;
    clearHistory();
    keepOpenFile(identity);
    resumeLooseRecording();
    treeReplaced.send(false);
}

// ---- Steps a person can take back ----

Session::Step::Step(Session& session, StepLabel label)
    : m_session(session)
{
    if (m_session.m_stepDepth++ == 0)
        m_session.beginStep(std::move(label));
}

Session::Step::~Step()
{
    if (--m_session.m_stepDepth == 0)
        m_session.endStep();
}

void Session::beginStep(StepLabel label)
{
    m_current.reset();
    if (!m_database.isLoaded())
        return;
    settleLooseChanges();
    m_current.emplace(Entry{std::move(label), ChangeRecord()});
    m_stepGeneration = m_treeGeneration;
    m_database.record(&m_current->record);
}

void Session::endStep()
{
    if (!m_current)
        return;
    std::optional<Entry> step = std::move(m_current);
    m_current.reset();
    // A step whose tree has gone (a reload, another file) is no step of the tree that stands now.
    if (m_stepGeneration != m_treeGeneration || !m_database.isLoaded())
        return;
    resumeLooseRecording();
    if (step->record.empty())
        return;
    dropUndone();
    m_historyBytes += step->record.footprint();
    m_done.push_back(std::move(*step));
    trimHistory();
    historyChanged.send();
}

void Session::resumeLooseRecording()
{
    if (m_database.isLoaded() && m_stepDepth == 0)
        m_database.record(&m_loose);
}

void Session::settleLooseChanges()
{
    if (m_loose.empty())
        return;
    // Changes after an undo make what was taken back impossible to make again on this tree.
    dropUndone();
    if (m_done.empty()) {
        m_database.release(m_loose, true);
    } else {
        m_historyBytes += m_loose.footprint();
        m_done.back().record.absorb(std::move(m_loose));
    }
    resumeLooseRecording();
    trimHistory();
}

void Session::dropUndone()
{
    const bool had = !m_undone.empty();
    for (Entry& entry : m_undone) {
        m_historyBytes -= std::min(m_historyBytes, entry.record.footprint());
        m_database.release(entry.record, false);
    }
    m_undone.clear();
    if (had)
        historyChanged.send();
}

void Session::trimHistory()
{
    while (m_done.size() > 1 && (m_done.size() > kMaxSteps || m_historyBytes > kMaxHistoryBytes)) {
        Entry& oldest = m_done.front();
        m_historyBytes -= std::min(m_historyBytes, oldest.record.footprint());
        m_database.release(oldest.record, true);
        m_done.pop_front();
    }
}

void Session::clearHistory()
{
    // The records belong to a tree that is gone or about to go: nothing of them is released into it.
    const bool had = !m_done.empty() || !m_undone.empty();
    m_done.clear();
    m_undone.clear();
    m_loose = ChangeRecord();
    m_historyBytes = 0;
    if (m_current)
        m_current->record = ChangeRecord();
    if (had)
        historyChanged.send();
}

bool Session::canUndo() const
{
    return !m_done.empty();
}

bool Session::canRedo() const
{
    return !m_undone.empty() && m_loose.empty();
}

std::optional<StepLabel> Session::undoLabel() const
{
    if (m_done.empty())
        return std::nullopt;
    return m_done.back().label;
}

std::optional<StepLabel> Session::redoLabel() const
{
    if (!canRedo())
        return std::nullopt;
    return m_undone.back().label;
}

void Session::runChange(const std::function<void()>& change)
{
    aboutToReplaceTree.send();
    m_database.record(nullptr);
    change();
    resumeLooseRecording();
    historyChanged.send();
    try {
        autoSave();
    } catch (...) {
        treeReplaced.send(true);
        throw;
    }
    treeReplaced.send(true);
}

void Session::undo()
{
    settleLooseChanges();
    if (m_done.empty() || m_stepDepth > 0)
        return;
    runChange([this] {
        Entry entry = std::move(m_done.back());
        m_done.pop_back();
        m_database.undo(entry.record);
        m_undone.push_back(std::move(entry));
    });
}

void Session::redo()
{
    settleLooseChanges();
    if (m_undone.empty() || m_stepDepth > 0)
        return;
    runChange([this] {
        Entry entry = std::move(m_undone.back());
        m_undone.pop_back();
        m_database.redo(entry.record);
        m_done.push_back(std::move(entry));
    });
}

} // namespace vorsel
