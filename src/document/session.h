#pragma once

#include "document/database_lock.h"
#include "document/file_version.h"
#include "document/inventory_database.h"
#include "document/kept_text.h"
#include "document/signal.h"
#include "document/version_merge.h"
#include "document/work_progress.h"
#include "files/side_files.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorsel {

// What a step a person can take back did, for the texts of the undo and redo commands.
struct StepLabel
{
    enum class Kind {
        AddRoom,
        ChangeRoom,
        DeleteRoom,
        DeleteAllRooms,
        AddItem,
        ChangeItem,
        DeleteItem,
        DeleteAllItems, // subject: the room's number
        MoveItem,
        MoveAllItems, // subject: the source room's number
        Import, // subject: the file's name
        OrderRooms,
        OrderItems, // subject: the room's number
        Merge, // another copy's changes taken in: never offered to take back, since they are no step of this person's
    };
    Kind kind;
    std::string subject; // the room's or item's number, unless noted
};

// What the session needs of the interface: its questions and the places and times it names files by.
class SessionHost
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~SessionHost() = default;
    // The lock beside `path` names a running copy, or cannot be trusted: whether to open the file all the same.
    virtual bool mayOpenDespiteLock(const std::string& path, const LockState& lock) = 0;
    // The file at `path` is not what this program last read or wrote, and its changes could not be merged with the
    // tree's: `merge` lists the conflicts, or is null where the other version could not be read or compared. Yes
    // keeps the other version as a backup copy and writes this one over it; No keeps this version as a backup copy
    // and opens the other; Cancel writes nothing.
    virtual Answer askAboutOtherVersion(const std::string& path, const MergeOutcome* merge) = 0;
    // The name of the open database, a regular file (or a link to `before`) when it was read, now is a link to
    // `target`: whether to write the database through it all the same.
    virtual bool mayWriteThroughLink(const std::string& path, const std::string& target) = 0;
    // Says, after the question about another version, where a version went: `copy` holds the other version
    // (`otherVersion`) or this one.
    virtual void tellVersionKept(const std::string& copy, bool otherVersion) = 0;
    // Lets a moment pass while another copy of the program saves the same file; the window stays alive.
    virtual void waitForOtherSave() = 0;
    // The folder of the backup copies, made when missing (and rid of the leftovers of killed copies); throws when
    // it cannot be made.
    virtual std::string backupFolder() = 0;
    // The local date and time as backup copies are named by it: "dd-MM-yyyy hh-mm-ss".
    virtual std::string backupTimestamp() = 0;
    // Whether a question or a dialog is on screen: a command that works on the tree as it stands is then running,
    // and a reload has to wait.
    virtual bool busy() = 0;
    // Taking back the step `label` (or making it again: `redo`) would put this person's values where another copy
    // saved others since, as `clashes` lists them ("mine": what the undo or redo gives, "theirs": what the other copy
    // saved): whether to do so all the same. Asks nothing by default, and the step stays as it is.
    virtual bool mayOverrideOtherCopy(const StepLabel& label, bool redo, const MergeOutcome& clashes);
    // The step cannot be taken back (made again) without losing more than values another copy saved since (an
    // element it deleted or moved, say), as `clashes` lists: nothing changed.
    virtual void tellStepBlocked(const StepLabel& label, bool redo, const MergeOutcome& clashes);

    // The long part of a load or a save (reading and parsing a file, writing the tree), or of a change of the tree
    // as a whole (taking a step back, making it again).
    enum class Work { Load, Save, Change };
    // Runs `work` where the windows stay alive meanwhile, and `alongside` on this thread at the same time; returns
    // when both have ended, rethrowing what `work` threw, else what `alongside` threw. In a load or a save, `work`
    // and `alongside` only read the tree; a change is alone with it. A load may be stopped half way (it throws
    // WorkCancelled); a save or a change may not. By default `work` runs on a thread of its own while `alongside`
    // runs here.
    virtual void runAside(Work kind, const std::function<void(WorkProgress&)>& work,
                          const std::function<void()>& alongside);
};

// Watches the open file, and its folder, for changes made by others. The session owns it.
class FileWatcher
{
public:
    virtual ~FileWatcher() = default;
    virtual void watch(const std::string& path) = 0;
    virtual void stop() = 0;
    virtual const std::string& path() const = 0;
    // Reports the file as changed again after the usual moment, for a check that could not be made now.
    virtual void checkAgainLater() = 0;
    // Set by the session: what a change of the file leads to.
    std::function<void()> changed;
};

// The open database and everything about its file: the version this program last read or wrote, the lock, the watch,
// saves, backup copies, reloads and the steps a person can take back. The windows change the tree through the
// database, in steps, and learn from the session's signals what happened behind them.
class Session
{
public:
    Session(SessionHost& host, std::unique_ptr<FileWatcher> watch);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    InventoryDatabase& database() { return m_database; }
    const InventoryDatabase& database() const { return m_database; }
    // The open database's file as the user named it; empty when none is open.
    const std::string& filePath() const { return m_path; }
    bool isOpen() const { return !m_path.empty(); }

    bool autoSave() const { return m_autoSave; }
    void setAutoSave(bool on) { m_autoSave = on; }

    // ---- Opening and closing ----

    // Whether the database at `path` may be opened: its lock names no other running copy and can be trusted, or
    // the user, asked, says to open it all the same.
    bool mayOpen(const std::string& path);
    // Writes the empty database to `path` and opens it.
    void create(const std::string& path);
    // Loads `path`, which becomes the open file, in place of the tree. When that fails, or the person stops it
    // (WorkCancelled), everything stays as it was: the database open before, if any, is still open.
    void open(const std::string& path);
    void reopen();
    // Writes the tree to `path` (atomically; the open file may be the target) and opens that file instead.
    void saveAs(const std::string& path);
    void close();
    // Keeps the tree as it stands in the backup folder, as "dd-MM-yyyy hh-mm-ss.xml".
    void makeBackupCopy();
    // Keeps the tree as it stands in the backup folder, named after the open file: "<name> recovery dd-MM-yyyy
    // hh-mm-ss.xml", for changes that can neither be saved nor asked about. Returns the copy's path.
    std::string makeRecoveryCopy();
    // The name a version kept on a conflict takes in the backup folder: "NAME dd-MM-yyyy hh-mm-ss.xml", NAME being
    // the database's file name without its extension, with " (2)", " (3)"... added where a copy of that second is
    // there already.
    std::string conflictCopyPath();

    // ---- Saving ----

    // Saves the tree to the open file, the one way the open database is saved. Before writing, it makes sure that
    // nobody else has written the file since this program last read or wrote it; when someone has, it merges the
    // other version's changes into the tree (one step of the history), and asks only when they clash with the
    // tree's (see SessionHost::askAboutOtherVersion). No and Cancel end the running command (CommandWithdrawn).
    // Copies of the program save one at a time: from the check through the rename a save holds the advisory lock
    // of saveLockFilePath(), and a save that finds it held waits for it, up to kSaveWaitMs, then fails.
    // A name that has turned into a link since it was read is written through only when the user says so. A file that is
    // gone is written again without a question. `alongside`, when given, runs while the file is written (see
    // InventoryDatabase::save); it runs also when the save fails after the question, but not when the command is
    // withdrawn.
    void save(const std::function<void()>& alongside = {});
    // Whether an automatic save writes: automatic saving is on and the tree differs from the file.
    bool autoSaveDue() const;
    void autoSave();
    // The automatic save of a command that has just changed the tree. When the save fails, the tree keeps the change
    // (a later save can still write it), and `bringInStep` brings every list that shows the tree back in step with it
    // before the error goes on. `alongside`, when given, runs while the file is written, or right away when nothing
    // is written; it must only read the tree.
    void autoSaveKeepingInStep(const std::function<void()>& bringInStep, const std::function<void()>& alongside = {});

    // How the merged tree is ordered before it is saved: as the window's choosers say. Without it, the merged
    // tree keeps the order the merge left.
    void setMergeOrdering(std::function<void(InventoryDatabase&)> order) { m_mergeOrdering = std::move(order); }
    static constexpr int kSaveWaitMs = 20000;

    // ---- Changes made by others ----

    // Loads the open file anew when another program has changed it and the tree holds nothing unsaved. Runs a moment
    // after the watch sees the file change.
    void fileChangedOnDisk();

    // ---- Steps a person can take back ----

    // Everything the tree goes through while a Step lives is one step of the undo history; steps within it belong to
    // it. Changes made outside any step (a room click's ordering, say) belong to the step before them.
    class Step
    {
    public:
        Step(Session& session, StepLabel label);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Session& m_session;
    };

    bool canUndo() const;
    bool canRedo() const;
    // How many steps there are to take back, and to make again.
    std::size_t undoCount() const;
    std::size_t redoCount() const { return canRedo() ? m_undone.size() : 0; }
    std::optional<StepLabel> undoLabel() const;
    std::optional<StepLabel> redoLabel() const;
    // Takes back this person's last step, or makes the last step taken back again: the tree becomes exactly what it
    // was, then the change goes on as any other, with its automatic save and the windows' lists. Changes of another
    // copy that a save merged in are no steps of this person's and stay: a step taken back or made again across them
    // is merged with them, and where they changed the same values the person is asked first (see docs/merging.md).
    // Both return whether the step was taken back (made again): not where the person, asked, said no.
    bool undo();
    bool redo();

    // The most steps kept, and about the most memory they may hold (the newest step is kept whatever it holds).
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr std::size_t kMaxHistoryBytes = std::size_t(256) << 20;

    // ---- Signals ----

    Signal<> opened; // a database was created or opened; filePath() names it
    Signal<> closed; // no database is open any more
    // The tree is about to change behind the windows (a reload, an undo, a redo), and has changed: every list is
    // rebuilt from it, keeping its selection by what is selected, not by position. `sameTree` is false when the tree
    // is a new one (a reload), whose elements are all new.
    Signal<> aboutToReplaceTree;
    Signal<bool> treeReplaced;
    Signal<> historyChanged; // what undo and redo would do has changed
    // A window changed the items of the tree behind the main window, which shows them anew: from the tree as it
    // stands when the automatic save failed (`saved` false), else as a click on its room shows them.
    Signal<bool> itemsChangedElsewhere;
    Signal<> reloaded; // the open file was loaded anew because another program changed it
    Signal<> changesTakenIn; // a save merged the changes of another copy into the tree, and wrote the merge
    // A version was kept as a copy after the question about another version: the other one, or this one.
    Signal<std::string, bool> versionKept;

private:
    // The two versions one merge took in: the other copy's changes are what leads from `base` to `theirs`.
    struct TakenIn
    {
        std::shared_ptr<KeptText> base;
        std::shared_ptr<KeptText> theirs;
    };
    struct Entry
    {
        Entry(StepLabel stepLabel, ChangeRecord changes)
            : label(std::move(stepLabel))
            , record(std::move(changes))
        {
        }

        StepLabel label;
        ChangeRecord record;
        // Another copy's changes that a save merged in, with the versions they came from, in order: no step of this
        // person's, and taken back only to be merged in again.
        bool foreign = false;
        std::vector<TakenIn> takenIn;
        // A step taken back across such changes: the tree before it and after it as texts, since its record no longer
        // fits the tree; it is made again by merging.
        std::shared_ptr<KeptText> before;
        std::shared_ptr<KeptText> after;
        // A step taken back exactly: how many foreign entries were added since, which making it again takes back
        // first and merges in again after.
        std::size_t above = 0;
    };

    void keepOpenFile(const FileVersion& identity);
    void forgetOpenFile();
    void loadOtherVersion();
    void replaceTree(InventoryDatabase& fresh, const FileVersion& identity);
    void discardAside(InventoryDatabase& old);
    // Loads `path` into `fresh` where the windows stay alive, with the text a merge starts from (into m_nextBase)
    // and what the name links to; `before` runs first, on the same thread.
    void loadAside(const std::string& path, InventoryDatabase& fresh, FileVersion& identity, std::string& target,
                   const std::function<void()>& before = {});
    void clearHistory();
    void resumeLooseRecording();
    bool mayOverrideAfterClashes(const StepLabel& label, bool redo, bool blocked, const MergeOutcome& clashes);
    void settleLooseChanges();
    void dropUndone();
    void trimHistory();
    void beginStep(StepLabel label);
    void endStep();
    void runChange(const std::function<void()>& change);
    // The position in m_done of this person's last step, if any.
    std::optional<std::size_t> lastOwnStep() const;
    void pushForeign(ChangeRecord&& record, std::vector<TakenIn>&& takenIn);
    bool takeBackAcross(std::size_t own);
    bool makeAgainAcross();
    void makeUndoneSemantic();
    // Merges the other copy's changes from `base` to `theirs` into the tree; where they clash with values, the
    // person's side wins: the tree's (`personInTree`) or `theirs`'s. Adds each clash to `clashes` with the person's
    // value as "mine". False where a clash is not one of values (nothing settled it; the tree may be half merged).
    bool mergeSettling(const InventoryDatabase& base, InventoryDatabase& theirs, bool personInTree,
                       MergeOutcome& clashes);
    // The tree after a change made in the steps' machinery: the signals, the automatic save and the lists.
    void finishChange();
    SideFileLock holdSaveLock();
    void confirmLinkUnchanged();
    bool mergeOtherVersion(MergeOutcome& outcome);
    std::string keepOtherVersion();
    void rememberName();

    SessionHost& m_host;
    std::unique_ptr<FileWatcher> m_watch;
    InventoryDatabase m_database;
    std::string m_path;
    bool m_autoSave = true;
    FileVersion m_openFile; // the open file as last loaded or saved
    FileVersion m_reportedBrokenFile; // a changed file whose reload failed and has been reported
    DatabaseLock m_lock;
    KeptText m_base; // the text this program last read from or wrote to the open file, for merges
    KeptText m_nextBase; // the next one, made while a file is read or written
    std::string m_linkTarget; // what the open file's name linked to when it was read; empty: no link
    std::function<void(InventoryDatabase&)> m_mergeOrdering;
    bool m_saving = false;

    std::deque<Entry> m_done;
    std::deque<Entry> m_undone;
    std::size_t m_historyBytes = 0;
    ChangeRecord m_loose;
    std::optional<Entry> m_current;
    int m_stepDepth = 0;
    // Counts the trees: a step that began on another tree than the one it ends on is no step of this tree's history.
    std::uint64_t m_treeGeneration = 0;
    std::uint64_t m_stepGeneration = 0;
};

} // namespace vorsel
