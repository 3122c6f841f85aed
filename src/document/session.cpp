#include "document/session.h"

#include "document/command_withdrawn.h"
#include "document/database_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <fstream>
#include <future>
#include <iterator>
#include <utility>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

namespace {

// What the link at `path` names, or empty text where the name is no link.
std::string linkTargetOf(const std::string& path)
{
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode))
        return {};
    char target[PATH_MAX + 1];
    const ssize_t length = ::readlink(path.c_str(), target, PATH_MAX);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

bool nameExists(const std::string& path)
{
    struct stat named;
    return ::lstat(path.c_str(), &named) == 0;
}

// Sets a flag for as long as it lives.
class FlagGuard
{
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

bool SessionHost::mayOverrideOtherCopy(const StepLabel&, bool, const MergeOutcome&)
{
    return false;
}

void SessionHost::tellStepBlocked(const StepLabel&, bool, const MergeOutcome&) {}

void SessionHost::runAside(Work kind, const std::function<void(WorkProgress&)>& work,
                           const std::function<void()>& alongside)
{
    static_cast<void>(kind);
    WorkProgress progress;
    std::future<void> running = std::async(std::launch::async, [&] { work(progress); });
    std::exception_ptr failure;
    if (alongside) {
        try {
            alongside();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    running.get();
    if (failure)
        std::rethrow_exception(failure);
}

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
    InventoryDatabase fresh;
    FileVersion identity;
    std::string target;
    // The file is read into a tree of its own: when that fails or is stopped, the database that was open stays open,
    // with its tree, its history, its lock and its file, as if the other had never been chosen.
    loadAside(path, fresh, identity, target);
    m_database.swap(fresh);
    ++m_treeGeneration;
    clearHistory();
    m_path = path;
    keepOpenFile(identity);
    m_linkTarget = std::move(target);
    m_base.swap(m_nextBase);
    m_nextBase.clear();
    resumeLooseRecording();
    opened.send();
    discardAside(fresh);
}

void Session::loadAside(const std::string& path, InventoryDatabase& fresh, FileVersion& identity, std::string& target,
                        const std::function<void()>& before)
{
    m_host.runAside(
        SessionHost::Work::Load,
        [&](WorkProgress& progress) {
            if (before)
                before();
            // What the name links to counts as read only once the file behind it has been read.
            target = linkTargetOf(path);
            identity = fresh.load(path);
            progress.throwIfCancelled();
            m_nextBase.keep(fresh);
        },
        {});
}

void Session::reopen()
{
    open(std::string(m_path));
}

void Session::saveAs(const std::string& path)
{
    // The tree goes straight to the chosen file, replacing it atomically: an empty database written there first
    // would destroy the file (possibly the open one) before its replacement is safely on disk.
    m_host.runAside(SessionHost::Work::Save, [this, &path](WorkProgress&) { m_database.save(path); }, {});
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

std::string Session::conflictCopyPath()
{
    const std::string folder = m_host.backupFolder();
    std::string name = m_path.substr(m_path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    const std::string stem = folder + "/" + name + " " + m_host.backupTimestamp();
    std::string path = stem + ".xml";
    for (int n = 2; nameExists(path); ++n)
        path = stem + " (" + std::to_string(n) + ").xml";
    return path;
}

void Session::rememberName()
{
    m_linkTarget = linkTargetOf(m_path);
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
    m_base.clear();
    m_linkTarget.clear();
    m_lock.release();
    if (m_watch)
        m_watch->stop();
}

// ---- Saving ----

void Session::save(const std::function<void()>& alongside)
{
    const FlagGuard saving(m_saving);
    confirmLinkUnchanged();
    // Held through the rename: another copy's save that checks the file after this one's cannot miss its change.
    SideFileLock serial = holdSaveLock();
    DiskCheck check = checkOnDisk(m_openFile, m_path);
    bool mergedIn = false;
    std::string otherKept;
    while (check.state == DiskState::Changed) {
        MergeOutcome outcome;
        if (mergeOtherVersion(outcome)) {
            mergedIn = true;
            break;
        }
        // Nobody else's save waits for a person to answer.
        serial.release();
        const bool compared = outcome.conflictCount > 0;
        const SessionHost::Answer answer = m_host.askAboutOtherVersion(m_path, compared ? &outcome : nullptr);
        if (answer == SessionHost::Answer::No) {
            loadOtherVersion();
            throw CommandWithdrawn();
        }
        if (answer != SessionHost::Answer::Yes)
            throw CommandWithdrawn();
        serial = holdSaveLock();
        // A version saved while the question was open is not the one the answer was about: it is looked at anew.
        const DiskCheck again = checkOnDisk(m_openFile, m_path);
        if (again.state == DiskState::Changed && !sameStatus(again.current, check.current)) {
            check = again;
            continue;
        }
        otherKept = keepOtherVersion();
        break;
    }
    FileVersion written;
    std::exception_ptr failure;
    m_host.runAside(
        SessionHost::Work::Save,
        [this, &written](WorkProgress&) {
            // The text written becomes the base of the next merge; it is made while the file is written.
            written = m_database.save(m_path, [this] { m_nextBase.keep(m_database); });
        },
        [&alongside, &failure] {
            if (!alongside)
                return;
            try {
                alongside();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    keepOpenFile(written);
    m_base.swap(m_nextBase);
    m_nextBase.clear();
    rememberName();
    if (mergedIn)
        changesTakenIn.send();
    if (!otherKept.empty()) {
        versionKept.send(otherKept, true);
        m_host.tellVersionKept(otherKept, true);
    }
    if (failure)
        std::rethrow_exception(failure);
}

SideFileLock Session::holdSaveLock()
{
    SideFileLock lock;
    const std::string path = saveLockFilePath(m_path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSaveWaitMs);
    for (;;) {
        const SideFileLock::Attempt attempt = lock.tryTake(path);
        // A folder where no lock can be made is one where the save cannot write its temporary file either: the
        // save goes on and reports its own reason.
        if (attempt != SideFileLock::Attempt::Busy)
            return lock;
        if (std::chrono::steady_clock::now() >= deadline)
            throw DatabaseError(DatabaseError::Operation::Save, m_path,
                                "another copy of the program has been saving the file for too long");
        m_host.waitForOtherSave();
    }
}

void Session::confirmLinkUnchanged()
{
    const std::string target = linkTargetOf(m_path);
    if (target.empty() || target == m_linkTarget)
        return;
    // Someone who may write the folder has put a link where the database stood: writing through it would put the
    // database over whatever file it names.
    if (!m_host.mayWriteThroughLink(m_path, target))
        throw CommandWithdrawn();
}

bool Session::mergeOtherVersion(MergeOutcome& outcome)
{
    if (m_base.empty())
        return false;
    InventoryDatabase theirs;
    InventoryDatabase base;
    FileVersion theirsIdentity;
    try {
        m_host.runAside(
            SessionHost::Work::Save,
            [&](WorkProgress&) {
                theirsIdentity = theirs.load(m_path);
                const std::string kept = m_base.read();
                if (kept.empty())
                    throw DatabaseError(DatabaseError::Operation::Load, m_path, "the text last written is lost");
                base.loadFromBuffer(kept, m_path);
            },
            {});
    } catch (const std::exception&) {
        // Another version that cannot be read is one to ask about, not one to merge.
        return false;
    }

    aboutToReplaceTree.send();
    // The other copy's changes are no step of this person's: they are recorded apart, with the versions they came
    // from, so that undo and redo can take this person's steps back around them and merge them in again.
    const bool inStep = m_stepDepth > 0 && m_current && m_stepGeneration == m_treeGeneration;
    const bool recording = m_database.isLoaded() && (m_stepDepth == 0 || inStep);
    if (recording && m_stepDepth == 0)
        settleLooseChanges();
    ChangeRecord merged;
    if (recording)
        m_database.record(&merged);
    outcome = mergeVersions(base, m_database, theirs);
    if (outcome.merged && m_mergeOrdering)
        m_mergeOrdering(m_database);
    if (recording && outcome.merged) {
        std::vector<TakenIn> takenIn(1);
        takenIn[0].base = std::make_shared<KeptText>();
        takenIn[0].theirs = std::make_shared<KeptText>();
        m_host.runAside(
            SessionHost::Work::Save,
            [&](WorkProgress&) {
                takenIn[0].base->keep(base);
                takenIn[0].theirs->keep(theirs);
            },
            {});
        if (inStep) {
            // What the command did so far stays a step of its own; what it does after the merge is the next one,
            // under the same name.
            Entry before = std::move(*m_current);
            m_current.emplace(Entry{before.label, ChangeRecord()});
            if (!before.record.empty()) {
                dropUndone();
                m_historyBytes += before.record.footprint();
                m_done.push_back(std::move(before));
            }
        }
        pushForeign(std::move(merged), std::move(takenIn));
        historyChanged.send();
    } else if (recording) {
        // Nothing merged: nothing changed, and whatever was recorded belongs where it was going.
        m_database.release(merged, true);
    }
    if (inStep)
        m_database.record(&m_current->record);
    else if (recording)
        resumeLooseRecording();
    treeReplaced.send(true);
    if (!outcome.merged)
        return false;
    // The save that follows writes over exactly the version merged in.
    m_openFile = theirsIdentity;
    return true;
}

std::string Session::keepOtherVersion()
{
    // Only a regular file holds a version to keep; reading a FIFO would wait for ever.
    struct stat status;
    if (::stat(m_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        return {};
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return {};
    const std::string copy = conflictCopyPath();
    writeFileAtomically(copy, LinkHandling::ReplaceLink, contents);
    return copy;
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
    const std::string copy = conflictCopyPath();
    InventoryDatabase fresh;
    FileVersion identity;
    std::string target;
    loadAside(m_path, fresh, identity, target, [this, &copy] { m_database.saveCopy(copy, LinkHandling::ReplaceLink); });
    m_linkTarget = target;
    replaceTree(fresh, identity);
    reloaded.send();
    versionKept.send(copy, false);
    m_host.tellVersionKept(copy, false);
}

// ---- Changes made by others ----

void Session::fileChangedOnDisk()
{
    if (!isOpen() || !m_database.isLoaded())
        return;
    // A question or a dialog on screen belongs to a command that works on the tree as it stands, and a save that
    // waits for another copy's decides about that copy's change itself.
    if (m_saving || m_host.busy()) {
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
    std::string target;
    try {
        loadAside(m_path, fresh, identity, target);
    } catch (const WorkCancelled&) {
        // Looked at again with the next change, or merged by the next save.
        return;
    } catch (...) {
        // The tree stays, and the reason is told once for this version of the file.
        m_reportedBrokenFile = check.current;
        throw;
    }
    m_linkTarget = target;
    replaceTree(fresh, identity);
    reloaded.send();
}

void Session::replaceTree(InventoryDatabase& fresh, const FileVersion& identity)
{
    aboutToReplaceTree.send();
    m_database.swap(fresh);
    ++m_treeGeneration;
    clearHistory();
    keepOpenFile(identity);
    m_base.swap(m_nextBase);
    m_nextBase.clear();
    resumeLooseRecording();
    treeReplaced.send(false);
    discardAside(fresh);
}

void Session::discardAside(InventoryDatabase& old)
{
    // A large tree takes a while to free; the windows have let go of it by now.
    m_host.runAside(SessionHost::Work::Load, [&old](WorkProgress&) { old.unload(); }, {});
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

// After an undo or redo left undone because it clashed with another copy's saved changes (the tree is as it was):
// tells the person it cannot be done, or asks whether to override those changes. True when the step is to be tried
// again, overriding them.
bool Session::mayOverrideAfterClashes(const StepLabel& label, bool redo, bool blocked, const MergeOutcome& clashes)
{
    resumeLooseRecording();
    treeReplaced.send(true);
    if (blocked) {
        m_host.tellStepBlocked(label, redo, clashes);
        return false;
    }
    return m_host.mayOverrideOtherCopy(label, redo, clashes);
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

std::optional<std::size_t> Session::lastOwnStep() const
{
    for (std::size_t i = m_done.size(); i-- > 0;) {
        if (!m_done[i].foreign)
            return i;
    }
    return std::nullopt;
}

bool Session::canUndo() const
{
    return lastOwnStep().has_value();
}

bool Session::canRedo() const
{
    return !m_undone.empty() && m_loose.empty();
}

std::size_t Session::undoCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_done.begin(), m_done.end(), [](const Entry& entry) { return !entry.foreign; }));
}

std::optional<StepLabel> Session::undoLabel() const
{
    const std::optional<std::size_t> own = lastOwnStep();
    if (!own)
        return std::nullopt;
    return m_done[*own].label;
}

std::optional<StepLabel> Session::redoLabel() const
{
    if (!canRedo())
        return std::nullopt;
    return m_undone.back().label;
}

void Session::pushForeign(ChangeRecord&& record, std::vector<TakenIn>&& takenIn)
{
    Entry entry{{StepLabel::Kind::Merge, {}}, std::move(record)};
    entry.foreign = true;
    entry.takenIn = std::move(takenIn);
    m_historyBytes += entry.record.footprint();
    m_done.push_back(std::move(entry));
    // The next step to make again was taken back on the tree as it stood before this entry.
    if (!m_undone.empty())
        ++m_undone.back().above;
    trimHistory();
}

void Session::runChange(const std::function<void()>& change)
{
    aboutToReplaceTree.send();
    m_database.record(nullptr);
    change();
    finishChange();
}

void Session::finishChange()
{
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

bool Session::undo()
{
    settleLooseChanges();
    const std::optional<std::size_t> own = lastOwnStep();
    if (!own || m_stepDepth > 0)
        return false;
    if (*own + 1 != m_done.size())
        return takeBackAcross(*own);
    runChange([this] {
        Entry entry = std::move(m_done.back());
        m_done.pop_back();
        m_host.runAside(SessionHost::Work::Change, [&](WorkProgress&) { m_database.undo(entry.record); }, {});
        entry.above = 0;
        m_undone.push_back(std::move(entry));
    });
    return true;
}

bool Session::redo()
{
    settleLooseChanges();
    if (m_undone.empty() || m_stepDepth > 0)
        return false;
    if (m_undone.back().before || m_undone.back().above > 0)
        return makeAgainAcross();
    runChange([this] {
        Entry entry = std::move(m_undone.back());
        m_undone.pop_back();
        m_host.runAside(SessionHost::Work::Change, [&](WorkProgress&) { m_database.redo(entry.record); }, {});
        m_done.push_back(std::move(entry));
    });
    return true;
}

namespace {

std::shared_ptr<KeptText> keptTextOf(const InventoryDatabase& database)
{
    auto kept = std::make_shared<KeptText>();
    kept->keep(database);
    return kept;
}

// The tree a kept text holds; throws where it cannot be read back.
void loadKept(const KeptText& kept, InventoryDatabase& database)
{
    const std::string text = kept.read();
    if (text.empty())
        throw DatabaseError(DatabaseError::Operation::Load, "", "a version kept for taking back a step is lost");
    database.loadFromBuffer(text);
}

// Only clashes of values can be settled by taking one side's value; a deleted, moved or doubled element cannot.
bool onlyValuesClash(const MergeOutcome& outcome)
{
    if (outcome.conflicts.empty())
        return false;
    return std::all_of(outcome.conflicts.begin(), outcome.conflicts.end(), [](const MergeConflict& conflict) {
        return conflict.clash == MergeClash::BothChanged && conflict.subject == MergeSubject::Attribute;
    });
}

Element elementAt(const InventoryDatabase& database, const MergePlace& place)
{
    if (place.room <= 0)
        return Element();
    const Element room = database.findChild(database.root(), "room" + std::to_string(place.room));
    if (!room || place.item == 0)
        return room;
    return database.findChild(room, "object" + std::to_string(place.item));
}

void setValue(InventoryDatabase& database, Element element, const std::string& name,
              const std::optional<std::string>& value)
{
    if (!element)
        return;
    if (value)
        database.setNamedAttribute(element, name.c_str(), *value);
    else
        database.removeNamedAttribute(element, name.c_str());
}

// The conflict as the person sees it: "mine" their own value.
MergeConflict personFirst(MergeConflict conflict, bool personIsMine)
{
    if (!personIsMine) {
        std::swap(conflict.mine, conflict.theirs);
        std::swap(conflict.minePlace, conflict.theirsPlace);
    }
    return conflict;
}

void addClash(MergeOutcome& clashes, const MergeConflict& conflict)
{
    if (clashes.conflicts.size() < kListedConflicts)
        clashes.conflicts.push_back(conflict);
    ++clashes.conflictCount;
}

} // namespace

bool Session::mergeSettling(const InventoryDatabase& base, InventoryDatabase& theirs, bool personInTree,
                            MergeOutcome& clashes)
{
    // Each round settles the clashes a merge lists (at most kListedConflicts of them), so a few rounds settle all;
    // a round that settles nothing ends it as a clash that cannot be settled.
    std::size_t left = std::size_t(-1);
    for (;;) {
        const MergeOutcome outcome = mergeVersions(base, m_database, theirs);
        if (outcome.merged)
            return true;
        const bool settling = outcome.conflictCount < left;
        left = outcome.conflictCount;
        if (!settling || !onlyValuesClash(outcome)) {
            clashes = MergeOutcome();
            for (const MergeConflict& conflict : outcome.conflicts)
                clashes.conflicts.push_back(personFirst(conflict, personInTree));
            clashes.conflictCount = outcome.conflictCount;
            return false;
        }
        for (const MergeConflict& conflict : outcome.conflicts) {
            // Both sides then hold the person's value, which the merge keeps.
            if (personInTree)
                setValue(theirs, elementAt(theirs, conflict.theirsPlace), conflict.attribute, conflict.mine);
            else
                setValue(m_database, elementAt(m_database, conflict.minePlace), conflict.attribute, conflict.theirs);
            addClash(clashes, personFirst(conflict, personInTree));
        }
    }
}

void Session::makeUndoneSemantic()
{
    // Steps taken back exactly stand on the tree as it is (less the foreign entries made since the last of them):
    // their texts before and after are made there, by making them again and taking them back once more.
    std::size_t first = m_undone.size();
    while (first > 0 && !m_undone[first - 1].before)
        --first;
    if (first == m_undone.size())
        return;
    const std::size_t above = std::min(m_undone.back().above, m_done.size());
    for (std::size_t i = 0; i < above; ++i)
        m_database.undo(m_done[m_done.size() - 1 - i].record);
    std::shared_ptr<KeptText> text = keptTextOf(m_database);
    for (std::size_t i = m_undone.size(); i-- > first;) {
        m_undone[i].before = text;
        m_database.redo(m_undone[i].record);
        text = keptTextOf(m_database);
        m_undone[i].after = text;
    }
    for (std::size_t i = first; i < m_undone.size(); ++i)
        m_database.undo(m_undone[i].record);
    for (std::size_t i = above; i-- > 0;)
        m_database.redo(m_done[m_done.size() - 1 - i].record);
    for (std::size_t i = first; i < m_undone.size(); ++i) {
        m_historyBytes -= std::min(m_historyBytes, m_undone[i].record.footprint());
        m_database.release(m_undone[i].record, false);
        m_undone[i].above = 0;
    }
}

bool Session::takeBackAcross(std::size_t own)
{
    const StepLabel label = m_done[own].label;
    bool asked = false;
    for (;;) {
        MergeOutcome clashes;
        bool blocked = false;
        bool kept = false;
        std::shared_ptr<KeptText> before;
        std::shared_ptr<KeptText> after;
        ChangeRecord remerged;
        aboutToReplaceTree.send();
        m_database.record(nullptr);
        try {
            m_host.runAside(
                SessionHost::Work::Change,
                [&](WorkProgress&) {
                    makeUndoneSemantic();
                    // Back to the tree just after the step, and just before it.
                    for (std::size_t i = m_done.size(); i-- > own + 1;)
                        m_database.undo(m_done[i].record);
                    after = keptTextOf(m_database);
                    m_database.undo(m_done[own].record);
                    before = keptTextOf(m_database);
                    // Then the other copy's changes again, as they were merged, in order.
                    m_database.record(&remerged);
                    try {
                        bool merged = true;
                        for (std::size_t i = own + 1; i < m_done.size() && merged; ++i) {
                            for (const TakenIn& taken : m_done[i].takenIn) {
                                InventoryDatabase base;
                                InventoryDatabase theirs;
                                loadKept(*taken.base, base);
                                loadKept(*taken.theirs, theirs);
                                merged = mergeSettling(base, theirs, true, clashes);
                                if (!merged)
                                    break;
                            }
                        }
                        if (merged && m_mergeOrdering)
                            m_mergeOrdering(m_database);
                        blocked = !merged;
                    } catch (...) {
                        m_database.record(nullptr);
                        m_database.undo(remerged);
                        m_database.release(remerged, false);
                        m_database.redo(m_done[own].record);
                        for (std::size_t i = own + 1; i < m_done.size(); ++i)
                            m_database.redo(m_done[i].record);
                        throw;
                    }
                    m_database.record(nullptr);
                    kept = !blocked && (clashes.conflictCount == 0 || asked);
                    if (!kept) {
                        m_database.undo(remerged);
                        m_database.release(remerged, false);
                        m_database.redo(m_done[own].record);
                        for (std::size_t i = own + 1; i < m_done.size(); ++i)
                            m_database.redo(m_done[i].record);
                    }
                },
                {});
        } catch (...) {
            resumeLooseRecording();
            treeReplaced.send(true);
            throw;
        }
        if (!kept) {
            if (!mayOverrideAfterClashes(label, false, blocked, clashes))
                return false;
            asked = true;
            continue;
        }
        std::vector<TakenIn> takenIn;
        for (std::size_t i = own + 1; i < m_done.size(); ++i) {
            takenIn.insert(takenIn.end(), m_done[i].takenIn.begin(), m_done[i].takenIn.end());
            m_historyBytes -= std::min(m_historyBytes, m_done[i].record.footprint());
            m_database.release(m_done[i].record, false);
        }
        Entry step = std::move(m_done[own]);
        m_done.erase(m_done.begin() + static_cast<std::ptrdiff_t>(own), m_done.end());
        m_historyBytes -= std::min(m_historyBytes, step.record.footprint());
        m_database.release(step.record, false);
        step.before = std::move(before);
        step.after = std::move(after);
        step.above = 0;
        m_undone.push_back(std::move(step));
        Entry entry{{StepLabel::Kind::Merge, {}}, std::move(remerged)};
        entry.foreign = true;
        entry.takenIn = std::move(takenIn);
        m_historyBytes += entry.record.footprint();
        m_done.push_back(std::move(entry));
        finishChange();
        return true;
    }
}

bool Session::makeAgainAcross()
{
    const StepLabel label = m_undone.back().label;
    const bool semantic = static_cast<bool>(m_undone.back().before);
    const std::size_t above = semantic ? 0 : std::min(m_undone.back().above, m_done.size());
    const std::size_t from = m_done.size() - above;
    bool asked = false;
    for (;;) {
        MergeOutcome clashes;
        bool blocked = false;
        bool kept = false;
        ChangeRecord changed;
        aboutToReplaceTree.send();
        m_database.record(nullptr);
        Entry& step = m_undone.back();
        // Puts the tree back as it was before this attempt.
        const auto restore = [&] {
            m_database.record(nullptr);
            m_database.undo(changed);
            m_database.release(changed, false);
            if (!semantic) {
                m_database.undo(step.record);
                for (std::size_t i = from; i < m_done.size(); ++i)
                    m_database.redo(m_done[i].record);
            }
        };
        try {
            m_host.runAside(
                SessionHost::Work::Change,
                [&](WorkProgress&) {
                    if (!semantic) {
                        for (std::size_t i = m_done.size(); i-- > from;)
                            m_database.undo(m_done[i].record);
                        m_database.redo(step.record);
                    }
                    m_database.record(&changed);
                    try {
                        bool merged = true;
                        if (semantic) {
                            // The step's own change, from its tree before to its tree after, merged into the tree.
                            InventoryDatabase base;
                            InventoryDatabase result;
                            loadKept(*step.before, base);
                            loadKept(*step.after, result);
                            merged = mergeSettling(base, result, false, clashes);
                        } else {
                            for (std::size_t i = from; i < m_done.size() && merged; ++i) {
                                for (const TakenIn& taken : m_done[i].takenIn) {
                                    InventoryDatabase base;
                                    InventoryDatabase theirs;
                                    loadKept(*taken.base, base);
                                    loadKept(*taken.theirs, theirs);
                                    merged = mergeSettling(base, theirs, true, clashes);
                                    if (!merged)
                                        break;
                                }
                            }
                        }
                        if (merged && m_mergeOrdering)
                            m_mergeOrdering(m_database);
                        blocked = !merged;
                    } catch (...) {
                        restore();
                        throw;
                    }
                    m_database.record(nullptr);
                    kept = !blocked && (clashes.conflictCount == 0 || asked);
                    if (!kept)
                        restore();
                },
                {});
        } catch (...) {
            resumeLooseRecording();
            treeReplaced.send(true);
            throw;
        }
        if (!kept) {
            if (!mayOverrideAfterClashes(label, true, blocked, clashes))
                return false;
            asked = true;
            continue;
        }
        Entry entry = std::move(m_undone.back());
        m_undone.pop_back();
        if (semantic) {
            // Made again by a merge: from now on its record is what the merge did to this tree.
            entry.record = std::move(changed);
            entry.before.reset();
            entry.after.reset();
            m_historyBytes += entry.record.footprint();
            m_done.push_back(std::move(entry));
        } else {
            std::vector<TakenIn> takenIn;
            for (std::size_t i = from; i < m_done.size(); ++i) {
                takenIn.insert(takenIn.end(), m_done[i].takenIn.begin(), m_done[i].takenIn.end());
                m_historyBytes -= std::min(m_historyBytes, m_done[i].record.footprint());
                m_database.release(m_done[i].record, false);
            }
            m_done.erase(m_done.begin() + static_cast<std::ptrdiff_t>(from), m_done.end());
            entry.above = 0;
            m_historyBytes += entry.record.footprint();
            m_done.push_back(std::move(entry));
            Entry foreign{{StepLabel::Kind::Merge, {}}, std::move(changed)};
            foreign.foreign = true;
            foreign.takenIn = std::move(takenIn);
            m_historyBytes += foreign.record.footprint();
            m_done.push_back(std::move(foreign));
            // The step taken back before this one stood on the tree as it was before these changes came in.
            if (!m_undone.empty())
                ++m_undone.back().above;
        }
        trimHistory();
        finishChange();
        return true;
    }
}

} // namespace vorsel
