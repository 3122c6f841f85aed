// Times the main window's commands on large generated databases, headless, and compares them with xmllint.
//
//   vorsel_bench [--rooms R] [--items I] [--order-rooms R2] [--large] [--check]
//   vorsel_bench --merge [--check]        (merging two versions of a database; see merge_bench.h)
//   vorsel_bench --labels [--rooms R] [--items I] [--check]   (only the label sheets of database A)
//   vorsel_bench --stocktaking ...        (the stocktaking window alone; see stocktaking_bench.h)
//
// Every command goes through the real main window, or the real search and move windows, exactly as a click would
// run it, with automatic saving on.
// With --check the exit code is 1 when a target is missed (2 on an error).

#include "database_generator.h"
#include "export_bench.h"
#include "merge_bench.h"
#include "labels_bench.h"
#include "ordering_bench.h"
#include "process_launcher.h"
#include "spreadsheet_bench.h"
#include "sheets_bench.h"
#include "stocktaking_bench.h"

#include "document/inventory_database.h"
#include "editing/inventory_numbers.h"
#include "main_window/application.h"
#include "main_window/tform1.h"
#include "document/session.h"
#include "move/tform3.h"
#include "platform/app_folder.h"
#include "platform/background_work.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "search/tform4.h"
#include "sorting/ordering.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#ifndef VORSEL_BENCH_BUILD_TYPE
#define VORSEL_BENCH_BUILD_TYPE "unknown"
#endif

namespace fs = std::filesystem;
using vorsel::DialogScript;
using vorsel::TForm1;
using vorsel::bench::ProcessLauncher;
using vorsel::bench::ProcessRun;

namespace {

const char kChildFlag[] = "--app-peak-child";

// The entries of the order choosers.
const char* const kKeyNames[] = {"number", "name", "description", "person"};

class BenchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Options
{
    int rooms = 1000;
    int items = 100;
    int orderRooms = 10000;
    bool large = false; // also database L, ten times the rooms of A
    bool check = false;
    bool labels = false; // only the label sheets
    bool dialogOpen = false; // only the open of A through the file dialog against one from the command line
};

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall-clock times, which the targets compare, and the CPU time of the same runs: on a busy machine the CPU time
// stays steadier, and wall minus CPU is time spent waiting, mostly for the disk to take a flushed save.
struct Samples
{
    std::vector<double> ms;
    std::vector<double> cpuMs;
    // The longest time the window's thread went without running its event loop, per repetition; whether a progress
    // window showed.
    std::vector<double> stallMs;
    std::vector<bool> progressShown;

    double worstStall() const { return stallMs.empty() ? 0 : *std::max_element(stallMs.begin(), stallMs.end()); }
    // Repetitions that lasted longer than `ms` without a progress window showing.
    int withoutProgressOver(double ms) const
    {
        int count = 0;
        for (std::size_t i = 0; i < this->ms.size(); ++i)
            count += this->ms[i] > ms && !progressShown[i];
        return count;
    }

    double median() const { return medianOf(ms); }
    double cpuMedian() const { return medianOf(cpuMs); }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    void add(const Samples& other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        cpuMs.insert(cpuMs.end(), other.cpuMs.begin(), other.cpuMs.end());
        stallMs.insert(stallMs.end(), other.stallMs.begin(), other.stallMs.end());
        progressShown.insert(progressShown.end(), other.progressShown.begin(), other.progressShown.end());
    }
};

double mib(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

double elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void setHeadless()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Qt wants a private runtime folder and complains on every start without one.
void setRuntimeFolder(const fs::path& folder)
{
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string executablePath()
{
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw BenchError("cannot find the benchmark's own executable: " + error.message());
    return path.string();
}

// A message box nobody scripted would wait for a click forever; close it and let the checks report it. The progress
// window of long work is no question: it goes when the work ends.
class ModalWatchdog
{
public:
    ModalWatchdog()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() != QLatin1String(vorsel::kProgressWindowName)) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// A control of a window, found by its object name as the tests find it.
template<typename T>
T* named(const QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw BenchError(std::string("no control ") + name);
    return found;
}

// The main window as the benchmark drives it: every command with the checks that show it did its work, so that no
// figure can come from a command that stopped at a guard or a message box.
class Window
{
public:
    explicit Window(QApplication& application)
        : m_program(vorsel::createWindows(application))
    {
        if (!named<QAction>(&form(), "N9")->isChecked())
            throw BenchError("automatic saving is not on in a new main window");
        if (named<QAction>(&form(), "N20")->isChecked())
            throw BenchError("backup copies are on in a new main window");
    }

    TForm1& form() const { return m_program->mainWindow(); }
    vorsel::Program& program() const { return *m_program; }
    vorsel::Session& session() const { return m_program->session(); }
    vorsel::InventoryDatabase& database() const { return m_program->session().database(); }
    template<typename T>
    T* secondary(const char* name) const
    {
        return qobject_cast<T*>(m_program->window(QString::fromLatin1(name)));
    }
    int roomLines() const { return named<vorsel::ListBox>(&form(), "ListBox1")->count(); }
    int itemLines() const { return named<vorsel::ListBox>(&form(), "ListBox2")->count(); }

    // Starts a command; `answers` are the message box answers it is expected to consume.
    void begin(std::initializer_list<int> answers = {})
    {
        for (const int answer : answers)
            DialogScript::queueAnswer(answer);
        m_boxesBefore = DialogScript::shownBoxes().size();
        m_expectedBoxes = static_cast<int>(answers.size());
    }

    void expectQuiet(const char* command)
    {
        const auto& boxes = DialogScript::shownBoxes();
        const int shown = static_cast<int>(boxes.size() - m_boxesBefore);
        const bool pending = DialogScript::pendingAnswers() != 0 || DialogScript::pendingFileAnswers() != 0;
        if (shown != m_expectedBoxes || pending) {
            const QString last = boxes.isEmpty() ? QString() : boxes.last().text;
            throw BenchError(std::string(command) + ": " + std::to_string(shown) + " message box(es) instead of "
                             + std::to_string(m_expectedBoxes) + "; last: \"" + last.toStdString() + "\"");
        }
    }

    static void expect(bool condition, const char* command, const char* what)
    {
        if (!condition)
            throw BenchError(std::string(command) + ": " + what);
    }

    void queueOpen(const std::string& path)
    {
        begin();
        DialogScript::queueFileName(qs(path));
    }

    void selectRoom(int line) { named<vorsel::ListBox>(&form(), "ListBox1")->setItemIndex(line); }
    void selectItem(int line) { named<vorsel::ListBox>(&form(), "ListBox2")->setItemIndex(line); }

    void clickRoom(int line)
    {
        selectRoom(line);
        begin();
        form().ListBox1Click();
        expectQuiet("room click");
    }

    void fillItemFields(const std::string& number, const std::string& name, const std::string& description,
                        const std::string& person)
    {
        named<QLineEdit>(&form(), "Edit5")->setText(qs(number));
        named<QLineEdit>(&form(), "Edit6")->setText(qs(name));
        named<QLineEdit>(&form(), "Edit7")->setText(qs(description));
        named<QLineEdit>(&form(), "Edit8")->setText(qs(person));
    }

private:
    std::unique_ptr<vorsel::Program> m_program;
    qsizetype m_boxesBefore = 0;
    int m_expectedBoxes = 0;
};

// A 2 ms timer on the window's thread: the longest gap between its ticks while a command runs is how long the window
// could neither paint nor take input. The command is called straight from here, so the window's event loop runs only
// where the command itself lets it (while its long work runs aside): the gaps before the first tick and after the last
// count too. It also notes whether a progress window showed.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longest = 0;
        m_progress = false;
        m_last = std::chrono::steady_clock::now();
        m_timer.start();
    }

    void stop()
    {
        tick();
        m_timer.stop();
    }

    double longestMs() const { return m_longest; }
    bool progressShown() const { return m_progress; }

private:
    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
        if (!m_progress) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->objectName() == QLatin1String(vorsel::kProgressWindowName))
                    m_progress = true;
            }
        }
    }

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    double m_longest = 0;
    bool m_progress = false;
};

// Runs `act` `repetitions` times and times it alone: `prepare` and `verify` run outside the clock.
Samples measure(int repetitions, const std::function<void(int)>& prepare, const std::function<void(int)>& act,
                const std::function<void(int)>& verify)
{
    Samples samples;
    for (int i = 0; i < repetitions; ++i) {
        prepare(i);
        static StallProbe probe;
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        probe.start();
        {
            // As the window's handler wrapper times a person's command.
            const vorsel::CommandTime command;
            act(i);
        }
        probe.stop();
        samples.ms.push_back(elapsedMs(start));
        samples.cpuMs.push_back(processCpuMs() - cpuStart);
        samples.stallMs.push_back(probe.longestMs());
        samples.progressShown.push_back(probe.progressShown());
        verify(i);
    }
    return samples;
}

// Positions spread evenly over count lines, one per repetition.
int spread(int i, int repetitions, int count)
{
    return std::clamp(static_cast<int>((static_cast<long long>(i) * 2 + 1) * count / (2LL * repetitions)), 0,
                      count - 1);
}

struct Figures
{
    std::uintmax_t mainBytes = 0;
    std::uintmax_t orderBytes = 0;

    Samples open, roomClick, save, autoSave, itemAdd, itemApply, itemDelete, roomDelete;
    Samples roomDeleteUndo; // taking a room delete back: the room and its items put back, one automatic save
    // Through the menus: a CSV export of the database, and that file imported into a new empty database; a start of
    // the program with the database on its command line.
    Samples csvExport, csvImport, startWithFile;
    // Every room deleted at once, and that taken back.
    Samples deleteAllRooms, deleteAllRoomsUndo;
    Samples itemAddWork; // the same command with automatic saving off: its own work
    std::array<Samples, 4> roomOrder;
    Samples orderOpen;
    std::array<Samples, 4> roomOrderLarge;

    // The search and move windows on database A, with the automatic save measured beside them.
    Samples searchFew, searchEvery, searchApply, moveRoom, moveItem, searchAutoSave;
    // A plain walk over every item reading the searched attribute, on the same tree: what the few-hit search is held
    // against, since how it scales with the size depends on the machine's caches.
    Samples plainWalk;
    int fewHits = 0;
    int everyHits = 0;

    // Parts of the commands, timed through the same library calls the handlers make.
    Samples aLoad, aSerialize, aSave, aDuplicateCheck;
    Samples bOrderOnly, bSerialize, bSave, bRefill;

    Samples xmllintOutputMs, xmllintNooutMs, xmllintNooutLargeMs;
    long xmllintOutputPeakKiB = 0;
    long xmllintNooutPeakKiB = 0;
    long appPeakKiB = 0;
    long appIdlePeakKiB = 0;
    Samples appScenarioMs;
    long floorKiB = 0;

    // Commands on database A that find nothing to change, and so write nothing.
    Samples openOrdered, reopen, clickOrdered;
};

// Database L, ten times A: the same commands, xmllint and the peak.
struct LargeFigures
{
    std::uintmax_t bytes = 0;
    int rooms = 0;
    int items = 0;
    Figures commands;
    Samples openOrdered, reopen, clickOrdered;
    Samples xmllintOutputMs;
    long xmllintOutputPeakKiB = 0;
    long appPeakKiB = 0;
    Samples appScenarioMs;
};

// Whether a command wrote the file: a save replaces it, so the inode or the modification time changes.
struct FileStamp
{
    ino_t inode = 0;
    timespec modified{};

    static FileStamp of(const std::string& path)
    {
        FileStamp stamp;
        struct stat status;
        if (::stat(path.c_str(), &status) == 0) {
            stamp.inode = status.st_ino;
            stamp.modified = status.st_mtim;
        }
        return stamp;
    }
    bool operator==(const FileStamp& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Commands that change nothing write nothing, so an automatic save is timed after a real change: room 1's person
// gains or loses a trailing mark.
void markChanged(Window& window)
{
    const auto room = window.database().room(1);
    std::string person = vorsel::InventoryDatabase::attribute(room, vorsel::Attribute::Person);
    if (!person.empty() && person.back() == '*')
        person.pop_back();
    else
        person += '*';
    window.database().setAttribute(room, vorsel::Attribute::Person, person);
}

struct Paths
{
    fs::path folder;
    fs::path mainPristine, mainWork, orderPristine, orderWork, appFolder, xmllintOutput;
};

// Puts the pristine file back, and has the system write it out before the command starts: the first flush of the
// command (the lock it takes on opening, its save) would otherwise wait for a whole database the benchmark has just
// written, which is no part of the command.
void restore(const fs::path& pristine, const fs::path& work)
{
    fs::copy_file(pristine, work, fs::copy_options::overwrite_existing);
    ::sync();
}

// ---- The main window on the R x I database ----

// Room ordering through the chooser: every run picks another key than the one before, so each one moves rooms.
void measureRoomOrders(Window& window, int rooms, std::array<Samples, 4>& byKey)
{
    TForm1& form = window.form();
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const int key : {1, 2, 3, 0}) {
            byKey[key].add(measure(
                1,
                [&](int) {
                    named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(key);
                    window.begin();
                },
                [&](int) { form.ComboBox1Change(); },
                [&](int) {
                    window.expectQuiet("room order");
                    window.expect(window.roomLines() == rooms, "room order", "the room list lost rooms");
                }));
        }
    }
}

// The CSV export through its menu item, and the file it wrote imported through the preview into a new database: the
// export's work and the import's reading, planning and applying run aside; the preview and the report box are answered.
void measureSpreadsheetCommands(Window& window, const Paths& paths, Figures& figures)
{
    TForm1& form = window.form();
    const int rooms = window.roomLines();
    const fs::path csv = paths.folder / "window-export.csv";
    figures.csvExport = measure(
        3,
        [&](int) {
            fs::remove(csv);
            window.begin();
            DialogScript::queueFileName(qs(csv.string()));
        },
        [&](int) { form.N34Click(); },
        [&](int) {
            window.expectQuiet("CSV export");
            window.expect(fs::exists(csv) && fs::file_size(csv) > 0, "CSV export", "no file was written");
        });

    const fs::path fresh = paths.folder / "imported.xml";
    figures.csvImport = measure(
        3,
        [&](int) {
            fs::remove(fresh);
            window.begin();
            DialogScript::queueFileName(qs(fresh.string()));
            form.N2Click();
            window.expectQuiet("new database");
            window.expect(window.roomLines() == 0, "new database", "the new database is not empty");
            window.begin({vorsel::ResultOk});
            DialogScript::queueFileName(qs(csv.string()));
            DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [](QDialog& preview) { preview.accept(); });
        },
        [&](int) { form.N35Click(); },
        [&](int) {
            window.expectQuiet("CSV import");
            window.expect(window.roomLines() == rooms, "CSV import", "not every room was imported");
        });
}

// A start with the database on the command line: the window shows, then opens the file with its progress.
void measureStart(QApplication& application, const Paths& paths, int rooms, Figures& figures)
{
    std::unique_ptr<Window> window;
    figures.startWithFile = measure(
        3,
        [&](int) {
            window.reset();
            restore(paths.mainPristine, paths.mainWork);
            window = std::make_unique<Window>(application);
        },
        [&](int) { window->program().show(qs(paths.mainWork.string())); },
        [&](int) {
            window->expect(window->form().isVisible(), "start", "the main window is not shown");
            window->expect(window->roomLines() == rooms, "start", "the room list does not show every room");
        });
}

void printTimes(const char* label, const Samples& samples);

// The open of database A through the file dialog, where the person spends `thinkMs` before choosing the file, against
// the same open from the command line (the open command's steps after its dialog). The dialog's time is the
// person's, not the open's: it is taken off the first figure, and must not bring the progress window at once.
bool measureDialogOpen(QApplication& application, const Paths& paths, int rooms, bool check)
{
    constexpr int kThinkMs = 500;
    constexpr int kRepetitions = 15;
    Window window(application);
    TForm1& form = window.form();
    const std::string work = paths.mainWork.string();
    const auto prepare = [&](int) {
        restore(paths.mainPristine, paths.mainWork);
        named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(0);
        if (form.databaseOpen())
            form.N17Click();
    };
    const auto verify = [&](const char* command) {
        return [&, command](int) {
            window.expectQuiet(command);
            window.expect(window.roomLines() == rooms, command, "the room list does not show every room");
        };
    };
    Samples commandLine, dialog;
    // Taken in turns, so that the machine's changing load falls on both alike.
    for (int i = 0; i < kRepetitions; ++i) {
        commandLine.add(measure(1, prepare, [&](int) {
            window.begin();
            form.openFile(qs(work));
        }, verify("open from the command line")));
        Samples through = measure(1, prepare, [&](int) {
            window.begin();
            DialogScript::queueFileName(qs(work), kThinkMs);
            form.N3Click();
        }, verify("open through the file dialog"));
        through.ms[0] -= kThinkMs;
        dialog.add(through);
    }
    std::printf("\nOpen of database A (%d rooms), the person %d ms in the file dialog:\n", rooms, kThinkMs);
    printTimes("from the command line", commandLine);
    printTimes("through the file dialog, less the person's time", dialog);
    const auto shown = [](const Samples& samples) {
        return std::count(samples.progressShown.begin(), samples.progressShown.end(), true);
    };
    std::printf("  progress window shown: command line %ld of %zu, dialog %ld of %zu\n", long(shown(commandLine)),
                commandLine.ms.size(), long(shown(dialog)), dialog.ms.size());
    const bool met = dialog.median() <= commandLine.median() + 10;
    std::printf("  target: through the dialog <= from the command line + 10 ms: %.1f vs %.1f ms, %s\n",
                dialog.median(), commandLine.median(), met ? "met" : "MISSED");
    return met || !check;
}

void measureMainDatabase(QApplication& application, const Options& options, const Paths& paths, Figures& figures)
{
    Window window(application);
    TForm1& form = window.form();
    const std::string work = paths.mainWork.string();
    const int rooms = options.rooms;
    const int items = options.items;

    // Open: the file is put back in its shuffled state each time, or every open after the first would find the
    // rooms already in order.
    figures.open = measure(
        5,
        [&](int) {
            restore(paths.mainPristine, paths.mainWork);
            named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(0);
            window.queueOpen(work);
        },
        [&](int) { form.N3Click(); },
        [&](int) {
            window.expectQuiet("open");
            window.expect(window.roomLines() == rooms, "open", "the room list does not show every room");
            window.expect(form.CurrentFileName() == qs(work), "open", "the database is not open");
        });

    // Room click: a different room each time, since a second click finds its items in order already.
    const int clicks = 9;
    figures.roomClick = measure(
        clicks,
        [&](int i) {
            window.selectRoom(spread(i, clicks, rooms));
            window.begin();
        },
        [&](int) { form.ListBox1Click(); },
        [&](int) {
            window.expectQuiet("room click");
            window.expect(window.itemLines() == items, "room click", "the item list does not show every item");
        });

    figures.save = measure(
        5, [&](int) { window.begin(); }, [&](int) { form.N10Click(); }, [&](int) { window.expectQuiet("save"); });

    figures.autoSave = measure(
        5,
        [&](int) {
            markChanged(window);
            window.begin();
        },
        [&](int) { window.session().autoSave(); }, [&](int) { window.expectQuiet("automatic save"); });

    const int edits = 5;
    int serial = 0;
    int itemsBefore = 0;
    const auto measureItemAdd = [&](const char* what) {
        return measure(
            edits,
            [&](int i) {
                window.clickRoom(spread(i, edits, rooms));
                itemsBefore = window.itemLines();
                window.fillItemFields(vorsel::bench::freshInventoryNumber(++serial), "Стол компьютерный",
                                      "ЛДСП, серый, 120×60 см", "Петров П. П.");
                window.begin();
            },
            [&](int) { form.Button5Click(); },
            [&](int) {
                window.expectQuiet(what);
                window.expect(window.itemLines() == itemsBefore + 1, what, "no item was added");
            });
    };
    figures.itemAdd = measureItemAdd("item add");
    // The command saves the whole file twice (after the add and after re-ordering); what the add itself costs is
    // measured with automatic saving off.
    form.N9Click();
    figures.itemAddWork = measureItemAdd("item add without automatic saving");
    form.N9Click();

    std::string newName;
    int room = 0;
    int line = 0;
    figures.itemApply = measure(
        edits,
        [&](int i) {
            room = spread(i, edits, rooms);
            window.clickRoom(room);
            line = spread(i, edits, window.itemLines());
            window.selectItem(line);
            form.ListBox2Click();
            newName = named<QLineEdit>(&form, "Edit6")->text().toStdString() + " (перемаркирован)";
            named<QLineEdit>(&form, "Edit6")->setText(qs(newName));
            window.begin();
        },
        [&](int) { form.Button2Click(); },
        [&](int) {
            window.expectQuiet("item apply");
            // The key is the unchanged number, so the item keeps its place.
            const auto item = window.database().item(room + 1, line + 1);
            window.expect(vorsel::InventoryDatabase::attribute(item, vorsel::Attribute::Name) == newName, "item apply",
                          "the item's name did not change");
        });

    figures.itemDelete = measure(
        edits,
        [&](int i) {
            window.clickRoom(spread(i, edits, rooms));
            itemsBefore = window.itemLines();
            window.selectItem(spread(i, edits, itemsBefore));
            window.begin({vorsel::ResultYes});
        },
        [&](int) { form.Button6Click(); },
        [&](int) {
            window.expectQuiet("item delete");
            window.expect(window.itemLines() == itemsBefore - 1, "item delete", "no item was deleted");
        });

    measureRoomOrders(window, rooms, figures.roomOrder);

    // Where an open's time goes: reading the file, expat's check of the whole text and building the tree.
    vorsel::InventoryDatabase loaded;
    figures.aLoad = measure(
        5, [](int) {}, [&](int) { loaded.load(work); },
        [&](int) { window.expect(loaded.roomCount() == rooms, "load", "the loaded tree lacks rooms"); });
    loaded.unload();

    // Where a save's time goes: producing the text, then the file with its flush to disk.
    std::size_t textSize = 0;
    figures.aSerialize = measure(
        5, [](int) {}, [&](int) { textSize = window.database().serialize().size(); },
        [&](int) { window.expect(textSize > 0, "serialize", "no text"); });
    figures.aSave = measure(
        5, [](int) {}, [&](int) { window.database().save(work); }, [](int) {});
    bool inUse = true;
    figures.aDuplicateCheck = measure(
        5, [](int) {},
        [&](int i) {
            inUse = vorsel::inventoryNumberInUse(window.database(), vorsel::bench::freshInventoryNumber(-1 - i));
        },
        [&](int) { window.expect(!inUse, "duplicate check", "a fresh number was found in use"); });

    int roomsBefore = 0;
    figures.roomDelete = measure(
        5,
        [&](int i) {
            roomsBefore = window.roomLines();
            window.selectRoom(spread(i, 5, roomsBefore));
            window.begin({vorsel::ResultYes});
        },
        [&](int) { form.Button4Click(); },
        [&](int) {
            window.expectQuiet("room delete");
            window.expect(window.roomLines() == roomsBefore - 1, "room delete", "no room was deleted");
        });

    figures.roomDeleteUndo = measure(
        5,
        [&](int i) {
            roomsBefore = window.roomLines();
            window.selectRoom(spread(i, 5, roomsBefore));
            window.begin({vorsel::ResultYes});
            form.Button4Click();
            window.expectQuiet("room delete before its undo");
            window.begin({});
        },
        [&](int) { form.N37Click(); },
        [&](int) {
            window.expectQuiet("room delete undo");
            window.expect(window.roomLines() == roomsBefore, "room delete undo", "the room did not come back");
        });

    const auto deleteAll = [&] {
        window.selectRoom(0);
        window.begin({vorsel::ResultAll, vorsel::ResultYes});
    };
    figures.deleteAllRooms = measure(
        3,
        [&](int) {
            roomsBefore = window.roomLines();
            deleteAll();
        },
        [&](int) { form.Button4Click(); },
        [&](int) {
            window.expectQuiet("delete all rooms");
            window.expect(window.roomLines() == 0, "delete all rooms", "rooms are left");
            window.begin();
            form.N37Click();
            window.expect(window.roomLines() == roomsBefore, "delete all rooms", "its undo did not bring them back");
        });
    figures.deleteAllRoomsUndo = measure(
        3,
        [&](int) {
            roomsBefore = window.roomLines();
            deleteAll();
            form.Button4Click();
            window.expectQuiet("delete all rooms before its undo");
            window.begin();
        },
        [&](int) { form.N37Click(); },
        [&](int) {
            window.expectQuiet("undo of deleting all rooms");
            window.expect(window.roomLines() == roomsBefore, "undo of deleting all rooms", "the rooms did not come back");
        });

    measureSpreadsheetCommands(window, paths, figures);
}

// ---- Commands that change nothing, on a database already in order ----

// Opening a file already in order, reopening it and clicking a room whose items are in order: each must leave the
// file as it is.
void measureUnchangedCommands(QApplication& application, const Options& options, const fs::path& pristine,
                              const fs::path& workPath, Samples& openOrdered, Samples& reopen, Samples& clickOrdered)
{
    Window window(application);
    TForm1& form = window.form();
    const std::string work = workPath.string();
    const int rooms = options.rooms;

    // The first open puts the rooms in order and writes them; from then on the file is in order.
    restore(pristine, workPath);
    named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(0);
    window.queueOpen(work);
    form.N3Click();
    window.expectQuiet("open");

    FileStamp stamp;
    const auto unwritten = [&](const char* command) {
        window.expect(FileStamp::of(work) == stamp, command, "the file was written although nothing changed");
    };

    openOrdered = measure(
        5,
        [&](int) {
            stamp = FileStamp::of(work);
            window.queueOpen(work);
        },
        [&](int) { form.N3Click(); },
        [&](int) {
            window.expectQuiet("open in order");
            window.expect(window.roomLines() == rooms, "open in order", "the room list does not show every room");
            unwritten("open in order");
        });

    reopen = measure(
        5,
        [&](int) {
            stamp = FileStamp::of(work);
            window.begin();
        },
        [&](int) { form.N4Click(); },
        [&](int) {
            window.expectQuiet("reopen");
            window.expect(window.roomLines() == rooms, "reopen", "the room list does not show every room");
            unwritten("reopen");
        });

    // Each room is clicked once untimed, which orders its items, then again.
    const int clicks = 9;
    clickOrdered = measure(
        clicks,
        [&](int i) {
            window.clickRoom(spread(i, clicks, rooms));
            stamp = FileStamp::of(work);
            window.begin();
        },
        [&](int) { form.ListBox1Click(); },
        [&](int) {
            window.expectQuiet("room click, items in order");
            window.expect(window.itemLines() == options.items, "room click, items in order",
                          "the item list does not show every item");
            unwritten("room click, items in order");
        });
}

// ---- Room ordering on the R2 database ----

void measureRoomOrdering(QApplication& application, const Options& options, const Paths& paths, Figures& figures)
{
    Window window(application);
    TForm1& form = window.form();
    const std::string work = paths.orderWork.string();

    restore(paths.orderPristine, paths.orderWork);
    named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(0);
    window.queueOpen(work);
    figures.orderOpen = measure(
        1, [](int) {}, [&](int) { form.N3Click(); },
        [&](int) {
            window.expectQuiet("open");
            window.expect(window.roomLines() == options.orderRooms, "open", "the room list does not show every room");
        });

    measureRoomOrders(window, options.orderRooms, figures.roomOrderLarge);

    for (const int key : {1, 2, 3, 0})
        figures.bOrderOnly.add(measure(
            1, [](int) {}, [&](int) { vorsel::orderRooms(window.database(), vorsel::kAllAttributes[key]); },
            [](int) {}));
    std::size_t textSize = 0;
    figures.bSerialize = measure(
        3, [](int) {}, [&](int) { textSize = window.database().serialize().size(); },
        [&](int) { window.expect(textSize > 0, "serialize", "no text"); });
    figures.bSave = measure(
        3, [](int) {}, [&](int) { window.database().save(work); }, [](int) {});
    figures.bRefill = measure(
        3, [](int) {}, [&](int) { form.RefillRoomList(); },
        [&](int) { window.expect(window.roomLines() == options.orderRooms, "room list", "rooms missing"); });
}

// ---- The search and move windows on the R x I database ----

// The inventory numbers run from 1000000 up, one per item; the last ten of them share this prefix and few others
// hold it (on a million items 1199999 does), so a search for it has a handful of hits.
std::string fewHitQuery(int rooms, int items)
{
    return std::to_string((1000000LL + static_cast<long long>(rooms) * items - 1) / 10);
}

void measureSearchAndMove(QApplication& application, const Options& options, const Paths& paths, Figures& figures)
{
    Window window(application);
    TForm1& form = window.form();
    vorsel::TForm4& search = *window.secondary<vorsel::TForm4>("Form4");
    vorsel::TForm3& move = *window.secondary<vorsel::TForm3>("Form3");
    const std::string work = paths.mainWork.string();
    const int rooms = options.rooms;
    const int items = options.items;

    restore(paths.mainPristine, paths.mainWork);
    named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(0);
    window.queueOpen(work);
    form.N3Click();
    window.expectQuiet("open");
    window.expect(window.roomLines() == rooms, "open", "the room list does not show every room");

    // The saves the commands below are compared with are taken beside them, one right before each command, so that
    // both meet the disk in the same state.
    const auto sampleAutoSave = [&] {
        figures.searchAutoSave.add(measure(
            1,
            [&](int) {
                markChanged(window);
                window.begin();
            },
            [&](int) { window.session().autoSave(); }, [&](int) { window.expectQuiet("automatic save"); }));
    };

    // The main window keeps a room selected, as after browsing; the refresh after an apply orders it and saves.
    window.clickRoom(rooms / 2);
    const auto openSearch = [&](void (TForm1::*entry)(), const char* what) {
        if (search.isVisible())
            search.close();
        window.begin();
        (form.*entry)();
        window.expectQuiet(what);
        window.expect(search.isVisible() && !form.isEnabled(), what, "the search window is not open");
    };
    const auto searchFor = [&](const std::string& query) {
        named<QLineEdit>(&search, "Edit1")->setText(qs(query));
        named<vorsel::ListBox>(&search, "ListBox1")->clearLines();
        window.begin();
    };
    // The lines are built and the window has painted them.
    const auto runSearch = [&](int) {
        search.Button1Click();
        QCoreApplication::processEvents();
    };

    openSearch(&TForm1::N6Click, "search by number");
    const std::string fewQuery = fewHitQuery(rooms, items);
    figures.searchFew = measure(
        5, [&](int) { searchFor(fewQuery); }, runSearch,
        [&](int) {
            window.expectQuiet("few-hit search");
            figures.fewHits = search.lastResultIndex() + 1;
            window.expect(figures.fewHits >= 1 && figures.fewHits <= 20 && named<vorsel::ListBox>(&search, "ListBox1")->count() == figures.fewHits,
                          "few-hit search", "not a handful of hit lines");
        });

    std::size_t walkHits = 0;
    figures.plainWalk = measure(
        5, [](int) {},
        [&](int) {
            walkHits = 0;
            const vorsel::InventoryDatabase& database = window.database();
            for (vorsel::Element room = database.root().first_child(); room; room = room.next_sibling()) {
                for (vorsel::Element item = room.first_child(); item; item = item.next_sibling()) {
                    if (std::string_view(item.attribute("number").value()).find(fewQuery) != std::string_view::npos)
                        ++walkHits;
                }
            }
        },
        [&](int) {
            window.expect(walkHits == static_cast<std::size_t>(figures.fewHits), "plain walk",
                          "the walk and the search found different items");
        });

    // Every description holds its size as "W×H см": one hit per item.
    openSearch(&TForm1::N15Click, "search by description");
    figures.searchEvery = measure(
        3, [&](int) { searchFor("×"); }, runSearch,
        [&](int) {
            window.expectQuiet("every-item search");
            figures.everyHits = search.lastResultIndex() + 1;
            window.expect(figures.everyHits == rooms * items && named<vorsel::ListBox>(&search, "ListBox1")->count() == figures.everyHits,
                          "every-item search", "not one hit line per item");
        });

    // An apply from the results: save, the main window's refresh (item order and a second save), a new search.
    openSearch(&TForm1::N6Click, "search by number");
    std::string newName;
    int line = 0;
    figures.searchApply = measure(
        7,
        [&](int i) {
            searchFor(fewQuery);
            search.Button1Click();
            window.expectQuiet("few-hit search");
            line = i % (search.lastResultIndex() + 1);
            named<vorsel::ListBox>(&search, "ListBox1")->setItemIndex(line);
            search.ListBox1Click();
            newName = named<QLineEdit>(&search, "Edit6")->text().toStdString() + " (перемаркирован)";
            named<QLineEdit>(&search, "Edit6")->setText(qs(newName));
            sampleAutoSave();
            window.begin();
        },
        [&](int) { search.Button2Click(); },
        [&](int) {
            window.expectQuiet("apply from the results");
            const auto item = window.database().item(search.resultRooms().at(line), search.resultItems().at(line));
            window.expect(vorsel::InventoryDatabase::attribute(item, vorsel::Attribute::Name) == newName,
                          "apply from the results", "the found item's name did not change");
            window.expect(named<QLineEdit>(&search, "Edit6")->text().isEmpty(), "apply from the results", "the fields were not cleared");
        });
    search.close();
    window.expect(form.isEnabled(), "search window", "the main window is still disabled");

    // All items of a room (one automatic save): each time from another room into a neighbour.
    const int moves = 7;
    int source = 0;
    int target = 0;
    int targetItems = 0;
    figures.moveRoom = measure(
        moves,
        [&](int i) {
            source = spread(i, moves, rooms);
            target = (source + 1) % rooms;
            window.clickRoom(source);
            form.ListBox1DblClick();
            window.expect(move.isVisible(), "move all items", "the move window did not open");
            named<vorsel::ListBox>(&move, "ListBox1")->setItemIndex(target);
            targetItems = window.database().itemCount(target + 1);
            sampleAutoSave();
            window.begin();
        },
        [&](int) { move.Button1Click(); },
        [&](int) {
            window.expectQuiet("move all items");
            window.expect(!move.isVisible() && form.isEnabled(), "move all items", "the move window did not close");
            window.expect(window.database().itemCount(source + 1) == 0
                              && window.database().itemCount(target + 1) == targetItems + items,
                          "move all items", "the items did not move");
        });

    // One item (two automatic saves: after the move, and the main window's item order).
    int sourceItems = 0;
    figures.moveItem = measure(
        moves,
        [&](int i) {
            source = (spread(i, moves, rooms) + 2) % rooms;
            target = (source + 1) % rooms;
            window.clickRoom(source);
            sourceItems = window.itemLines();
            window.selectItem(spread(i, moves, sourceItems));
            form.ListBox2DblClick();
            window.expect(move.isVisible(), "move one item", "the move window did not open");
            named<vorsel::ListBox>(&move, "ListBox1")->setItemIndex(target);
            targetItems = window.database().itemCount(target + 1);
            sampleAutoSave();
            window.begin();
        },
        [&](int) { move.Button3Click(); },
        [&](int) {
            window.expectQuiet("move one item");
            window.expect(!move.isVisible() && form.isEnabled(), "move one item", "the move window did not close");
            window.expect(window.itemLines() == sourceItems - 1
                              && window.database().itemCount(target + 1) == targetItems + 1,
                          "move one item", "the item did not move");
        });
}

// ---- Separate processes: xmllint and the application's own peak ----

ProcessRun runChecked(ProcessLauncher& launcher, const std::vector<std::string>& argv)
{
    const ProcessRun run = launcher.run(argv);
    if (run.exitCode != 0) {
        std::string command;
        for (const std::string& argument : argv)
            command += (command.empty() ? "" : " ") + argument;
        throw BenchError(command + " failed (exit code " + std::to_string(run.exitCode) + ")");
    }
    return run;
}

// Median time of three runs; the peak is the largest of them.
void measureTool(ProcessLauncher& launcher, const std::vector<std::string>& argv, Samples& ms, long* peakKiB,
                 const std::function<void()>& before = {})
{
    for (int i = 0; i < 3; ++i) {
        if (before)
            before();
        const ProcessRun run = runChecked(launcher, argv);
        ms.ms.push_back(run.wallMs);
        ms.cpuMs.push_back(run.cpuMs);
        if (peakKiB)
            *peakKiB = std::max(*peakKiB, run.peakKiB);
    }
}

void measureProcesses(ProcessLauncher& launcher, const Paths& paths, Figures& figures)
{
    figures.floorKiB = launcher.floorKiB();

    measureTool(launcher, {"xmllint", "--output", paths.xmllintOutput.string(), paths.mainPristine.string()},
                figures.xmllintOutputMs, &figures.xmllintOutputPeakKiB);
    measureTool(launcher, {"xmllint", "--noout", paths.mainPristine.string()}, figures.xmllintNooutMs,
                &figures.xmllintNooutPeakKiB);
    measureTool(launcher, {"xmllint", "--noout", paths.orderPristine.string()}, figures.xmllintNooutLargeMs, nullptr);

    const std::string self = executablePath();
    const auto restoreMain = [&] { restore(paths.mainPristine, paths.mainWork); };
    Samples idleMs;
    measureTool(launcher, {self, kChildFlag, "idle", paths.mainWork.string(), paths.appFolder.string()}, idleMs,
                &figures.appIdlePeakKiB, restoreMain);
    measureTool(launcher, {self, kChildFlag, "scenario", paths.mainWork.string(), paths.appFolder.string()},
                figures.appScenarioMs, &figures.appPeakKiB, restoreMain);
}

void measureLargeProcesses(ProcessLauncher& launcher, const Paths& paths, LargeFigures& large)
{
    measureTool(launcher, {"xmllint", "--output", paths.xmllintOutput.string(), paths.mainPristine.string()},
                large.xmllintOutputMs, &large.xmllintOutputPeakKiB);
    const auto restoreLarge = [&] { restore(paths.mainPristine, paths.mainWork); };
    measureTool(launcher, {executablePath(), kChildFlag, "scenario", paths.mainWork.string(), paths.appFolder.string()},
                large.appScenarioMs, &large.appPeakKiB, restoreLarge);
}

// The child process whose peak is the application's: windows, then (for "scenario") open, a room click, save.
int runAppPeakChild(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s %s idle|scenario DATABASE APP_FOLDER\n", argv[0], kChildFlag);
        return 2;
    }
    const std::string mode = argv[2];
    setHeadless();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    vorsel::AppFolder::setOverride(QString::fromLocal8Bit(argv[4]));
    ModalWatchdog watchdog;
    try {
        Window window(application);
        if (mode == "scenario") {
            named<QComboBox>(&window.form(), "ComboBox1")->setCurrentIndex(0);
            window.queueOpen(argv[3]);
            window.form().N3Click();
            window.expectQuiet("open");
            window.expect(window.roomLines() > 0, "open", "no rooms listed");
            window.clickRoom(window.roomLines() / 2);
            window.begin();
            window.form().N10Click();
            window.expectQuiet("save");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kChildFlag, error.what());
        return 3;
    }
    return 0;
}

// ---- Report ----

void printTimes(const char* label, const Samples& samples)
{
    std::printf("  %-52s %8.1f ms  cpu %7.1f ms  (%.1f .. %.1f, n=%zu)\n", label, samples.median(), samples.cpuMedian(),
                samples.min(), samples.max(), samples.ms.size());
}

struct Target
{
    std::string label;
    double value;
    double reference;
    double factor;
    const char* unit;
    bool met() const { return value <= reference * factor; }
};

bool printTargets(const std::vector<Target>& targets)
{
    bool all = true;
    std::printf("\nTargets (ours / reference; must not exceed the limit):\n");
    for (const Target& target : targets) {
        const bool met = target.met();
        all = all && met;
        std::printf("  %-52s %9.1f %s vs %5.2f x %9.1f = %9.1f %s   ratio %5.2f (limit %.2f)  %s\n",
                    target.label.c_str(), target.value, target.unit, target.factor, target.reference,
                    target.factor * target.reference, target.unit, target.value / target.reference, target.factor,
                    met ? "ok" : "MISSED");
    }
    return all;
}

bool reportLarge(const Figures& a, const LargeFigures& l);

// The window's commands, by what the stall probe saw of them.
std::vector<std::pair<std::string, const Samples*>> windowCommands(const Figures& f)
{
    std::vector<std::pair<std::string, const Samples*>> commands = {
        {"open", &f.open},
        {"room click", &f.roomClick},
        {"save", &f.save},
        {"automatic save", &f.autoSave},
        {"item add", &f.itemAdd},
        {"item apply", &f.itemApply},
        {"item delete", &f.itemDelete},
        {"room delete", &f.roomDelete},
        {"undo of a room delete", &f.roomDeleteUndo},
        {"delete all rooms", &f.deleteAllRooms},
        {"undo of deleting all rooms", &f.deleteAllRoomsUndo},
        {"CSV export", &f.csvExport},
        {"CSV import into a new database", &f.csvImport},
        {"start with the file on the command line", &f.startWithFile},
        {"search, few hits", &f.searchFew},
        {"search, every item", &f.searchEvery},
        {"apply from the search results", &f.searchApply},
        {"move all items of a room", &f.moveRoom},
        {"move one item", &f.moveItem},
        {"open, already in order", &f.openOrdered},
        {"reopen", &f.reopen},
    };
    for (int key = 0; key < 4; ++key) {
        if (!f.roomOrder[key].ms.empty())
            commands.emplace_back("room order by key " + std::to_string(key + 1), &f.roomOrder[key]);
    }
    return commands;
}

// The longest stall of each command against `limitMs`; with `progressAfterMs`, every repetition that lasts longer
// than that and the stall limit together must have shown its progress window. The window can only come when the
// window's thread is free, which may be up to a stall later: a command that ends its work aside at 290 ms and then
// fills its lists for 20 ms rightly shows none.
bool reportStalls(const char* database, const std::vector<std::pair<std::string, const Samples*>>& commands,
                  double limitMs, double progressAfterMs)
{
    bool all = true;
    std::printf("\nLongest stall of the window (gap between ticks of a 2 ms timer), database %s; limit %.0f ms:\n",
                database, limitMs);
    for (const auto& [label, samples] : commands) {
        if (samples->ms.empty())
            continue;
        const double stall = samples->worstStall();
        bool met = stall <= limitMs;
        std::string progress;
        if (progressAfterMs > 0 && samples->max() > progressAfterMs) {
            const int missing = samples->withoutProgressOver(progressAfterMs + limitMs);
            met = met && missing == 0;
            if (missing > 0)
                progress = ", NO PROGRESS SHOWN in " + std::to_string(missing) + " run(s)";
            else
                progress = samples->max() > progressAfterMs + limitMs ? ", progress shown" : ", progress not needed";
        }
        all = all && met;
        std::printf("  %-40s stall %7.1f ms  (command %8.1f ms%s)  %s\n", label.c_str(), stall, samples->median(),
                    progress.c_str(), met ? "ok" : "MISSED");
    }
    return all;
}

bool report(const Options& options, const Figures& f, const LargeFigures* large)
{
    const double mb = 1024.0 * 1024.0;
    std::printf("vorsel_bench: %s build, Qt %s, %u cores\n", VORSEL_BENCH_BUILD_TYPE, qVersion(),
                std::thread::hardware_concurrency());
    if (std::strcmp(VORSEL_BENCH_BUILD_TYPE, "Release") != 0)
        std::printf("  (not a Release build: the figures are not representative)\n");
    std::printf("  database A: %d rooms x %d items, %.1f MiB\n", options.rooms, options.items, f.mainBytes / mb);
    std::printf("  database B: %d rooms x 3 items, %.1f MiB\n", options.orderRooms, f.orderBytes / mb);
    std::printf("  medians of n repetitions, automatic saving on, headless main window\n\n");

    std::printf("Main window on database A:\n");
    printTimes("open (load, order rooms by number, autosave, list)", f.open);
    printTimes("room click (order its items, autosave, item list)", f.roomClick);
    for (int key = 0; key < 4; ++key) {
        const std::string label = std::string("room order by ") + kKeyNames[key] + " (order, autosave, list)";
        printTimes(label.c_str(), f.roomOrder[key]);
    }
    printTimes("save", f.save);
    printTimes("automatic save alone", f.autoSave);
    printTimes("item add (check, add, 2 autosaves, item order)", f.itemAdd);
    printTimes("item add, automatic saving off (its own work)", f.itemAddWork);
    printTimes("item apply", f.itemApply);
    printTimes("item delete", f.itemDelete);
    printTimes("room delete (shift, autosaves, room order)", f.roomDelete);
    printTimes("undo of a room delete (put back, autosave, lists)", f.roomDeleteUndo);
    printTimes("delete all rooms (autosave, lists)", f.deleteAllRooms);
    printTimes("undo of deleting all rooms", f.deleteAllRoomsUndo);
    printTimes("CSV export through the menu", f.csvExport);
    printTimes("CSV import through the menu into a new database", f.csvImport);
    printTimes("start with the file on the command line", f.startWithFile);

    std::printf("\nMain window on database B:\n");
    printTimes("open", f.orderOpen);
    Samples allKeys;
    double slowest = 0;
    for (int key = 0; key < 4; ++key) {
        const std::string label = std::string("room order by ") + kKeyNames[key];
        printTimes(label.c_str(), f.roomOrderLarge[key]);
        allKeys.add(f.roomOrderLarge[key]);
        slowest = std::max(slowest, f.roomOrderLarge[key].median());
    }
    printTimes("room order, all keys", allKeys);

    std::printf("\nSearch and move windows on database A:\n");
    const std::string fewLabel = "search, " + std::to_string(f.fewHits) + " hits (scan, lines, paint)";
    printTimes(fewLabel.c_str(), f.searchFew);
    printTimes("plain walk over the items' numbers (same tree)", f.plainWalk);
    const std::string everyLabel = "search, every item: " + std::to_string(f.everyHits) + " hits";
    printTimes(everyLabel.c_str(), f.searchEvery);
    printTimes("apply from results (2 autosaves, order, search)", f.searchApply);
    printTimes("move all items of a room (1 autosave)", f.moveRoom);
    printTimes("move one item (2 autosaves, item order)", f.moveItem);
    printTimes("automatic save, one before each apply and move", f.searchAutoSave);

    std::printf("\nCommands that change nothing on database A, already in order (no write):\n");
    printTimes("open (load, order finds nothing to move, list)", f.openOrdered);
    printTimes("reopen", f.reopen);
    printTimes("room click on a room whose items are in order", f.clickOrdered);

    std::printf("\nParts of those commands (the same library calls, timed alone):\n");
    printTimes("A: load the file (read, strict check, build the tree)", f.aLoad);
    printTimes("A: serialize the tree to memory", f.aSerialize);
    printTimes("A: save to file (serialize, write, fsync, rename)", f.aSave);
    printTimes("A: duplicate inventory number check (every item)", f.aDuplicateCheck);
    printTimes("B: order rooms alone, all keys", f.bOrderOnly);
    printTimes("B: serialize the tree to memory", f.bSerialize);
    printTimes("B: save to file (serialize, write, fsync, rename)", f.bSave);
    printTimes("B: rebuild the room list", f.bRefill);

    std::printf("\nReference tools (fork/exec, wall clock, median of 3; peak = ru_maxrss):\n");
    printTimes("xmllint --output (parse + write), database A", f.xmllintOutputMs);
    printTimes("xmllint --noout (parse), database A", f.xmllintNooutMs);
    printTimes("xmllint --noout (parse), database B", f.xmllintNooutLargeMs);

    std::printf("\nPeak memory (ru_maxrss of a separate process):\n");
    std::printf("  %-58s %9.1f MiB\n", "xmllint --output, database A", mib(f.xmllintOutputPeakKiB));
    std::printf("  %-58s %9.1f MiB\n", "xmllint --noout, database A", mib(f.xmllintNooutPeakKiB));
    std::printf("  %-58s %9.1f MiB  (whole process %.0f ms)\n", "application: open + room click + save, database A",
                mib(f.appPeakKiB), f.appScenarioMs.median());
    std::printf("  %-58s %9.1f MiB\n", "application: windows only, no database", mib(f.appIdlePeakKiB));
    std::printf("  %-58s %9.1f MiB\n", "launched /bin/true (least a launched process reports)", mib(f.floorKiB));

    const double slack = 1.2;
    const std::vector<Target> targets = {
        {"open, strict check included, <= 0.3 x xmllint --output (A)", f.open.median(), f.xmllintOutputMs.median(), 0.3,
         "ms"},
        {"room click <= 0.25 x xmllint --output (A)", f.roomClick.median(), f.xmllintOutputMs.median(), 0.25, "ms"},
        {"slowest room order <= 0.5 x xmllint --noout (B)", slowest, f.xmllintNooutLargeMs.median(), 0.5, "ms"},
        {"app peak <= 1.5 x xmllint --output peak (A)", mib(f.appPeakKiB), mib(f.xmllintOutputPeakKiB), 1.5, "MiB"},
        {"item add's own work <= one automatic save", f.itemAddWork.median(), f.autoSave.median(), 1.0, "ms"},
        {"undo of a room delete <= one automatic save (tolerance 1.2)", f.roomDeleteUndo.median(),
         f.autoSave.median(), slack, "ms"},
        {"item add <= its two automatic saves (tolerance 1.2)", f.itemAdd.median(), 2 * f.autoSave.median(), slack,
         "ms"},
        {"few-hit search <= 0.05 x xmllint --noout (A)", f.searchFew.median(), f.xmllintNooutMs.median(), 0.05, "ms"},
        {"few-hit search <= 3 x a plain walk over the items (A)", f.searchFew.median(), f.plainWalk.median(), 3.0,
         "ms"},
        {"every-item search <= 0.3 x xmllint --noout (A)", f.searchEvery.median(), f.xmllintNooutMs.median(), 0.3,
         "ms"},
        {"move all items <= its autosave (tolerance 1.2)", f.moveRoom.median(), f.searchAutoSave.median(), slack, "ms"},
        {"move one item <= its 2 autosaves (tolerance 1.2)", f.moveItem.median(), 2 * f.searchAutoSave.median(), slack,
         "ms"},
        {"apply from results <= its 2 autosaves (tol. 1.2)", f.searchApply.median(), 2 * f.searchAutoSave.median(),
         slack, "ms"},
        {"open <= 0.25 x xmllint --output (A)", f.open.median(), f.xmllintOutputMs.median(), 0.25, "ms"},
        {"open in order <= 0.25 x xmllint --output (A)", f.openOrdered.median(), f.xmllintOutputMs.median(), 0.25,
         "ms"},
        {"reopen <= 0.2 x xmllint --output (A)", f.reopen.median(), f.xmllintOutputMs.median(), 0.2, "ms"},
        {"click on an ordered room <= 0.02 x xmllint --output", f.clickOrdered.median(), f.xmllintOutputMs.median(),
         0.02, "ms"},
        {"app peak <= 0.6 x xmllint --output peak (A)", mib(f.appPeakKiB), mib(f.xmllintOutputPeakKiB), 0.6, "MiB"},
    };
    const bool timesMet = printTargets(targets);
    const bool met = reportStalls("A", windowCommands(f), 50, 0) && timesMet;
    return large ? reportLarge(f, *large) && met : met;
}

// Database L against xmllint on L, and each command against the same on A scaled by the work it has to do: the
// file's size where the command writes or scans everything, nothing where it touches one room.
bool reportLarge(const Figures& a, const LargeFigures& l)
{
    const Figures& f = l.commands;
    const double sizeRatio = static_cast<double>(l.bytes) / static_cast<double>(a.mainBytes);
    std::printf("\nDatabase L: %d rooms x %d items, %.1f MiB (%.2f x A)\n", l.rooms, l.items,
                l.bytes / (1024.0 * 1024.0), sizeRatio);
    printTimes("open (load, order rooms, autosave, list)", f.open);
    printTimes("open in order (no write)", l.openOrdered);
    printTimes("reopen (no write)", l.reopen);
    printTimes("room click (order its items, autosave, item list)", f.roomClick);
    printTimes("room click, items in order (no write)", l.clickOrdered);
    printTimes("save", f.save);
    printTimes("automatic save alone", f.autoSave);
    printTimes("item add", f.itemAdd);
    printTimes("item apply", f.itemApply);
    printTimes("item delete", f.itemDelete);
    printTimes("room delete", f.roomDelete);
    printTimes("search, few hits", f.searchFew);
    printTimes("plain walk over the items' numbers", f.plainWalk);
    printTimes("search, every item", f.searchEvery);
    printTimes("apply from results", f.searchApply);
    printTimes("move all items of a room", f.moveRoom);
    printTimes("move one item", f.moveItem);
    printTimes("delete all rooms (autosave, lists)", f.deleteAllRooms);
    printTimes("undo of deleting all rooms", f.deleteAllRoomsUndo);
    printTimes("CSV export through the menu", f.csvExport);
    printTimes("CSV import through the menu into a new database", f.csvImport);
    printTimes("start with the file on the command line", f.startWithFile);
    printTimes("L: load the file alone", f.aLoad);
    printTimes("xmllint --output (parse + write), database L", l.xmllintOutputMs);
    std::printf("  %-58s %9.1f MiB\n", "xmllint --output, database L", mib(l.xmllintOutputPeakKiB));
    std::printf("  %-58s %9.1f MiB  (whole process %.0f ms)\n", "application: open + room click + save, database L",
                mib(l.appPeakKiB), l.appScenarioMs.median());

    const double linear = 1.5; // slack over the work ratio
    const auto scaled = [&](const char* label, const Samples& large, const Samples& small, double work) {
        return Target{label, large.median(), small.median() * work, linear, "ms"};
    };
    const std::vector<Target> targets = {
        {"L: open <= 0.3 x xmllint --output (L)", f.open.median(), l.xmllintOutputMs.median(), 0.3, "ms"},
        {"L: app peak <= 0.6 x xmllint --output peak (L)", mib(l.appPeakKiB), mib(l.xmllintOutputPeakKiB), 0.6, "MiB"},
        scaled("L: room click <= 1.5 x A's, size-scaled", f.roomClick, a.roomClick, sizeRatio),
        scaled("L: click, items in order <= 1.5 x A's", l.clickOrdered, a.clickOrdered, 1.0),
        {"L: few-hit search <= 3 x a plain walk over the items of L", f.searchFew.median(), f.plainWalk.median(), 3.0,
         "ms"},
        scaled("L: every-item search <= 1.5 x A's, size-scaled", f.searchEvery, a.searchEvery, sizeRatio),
        scaled("L: move all items <= 1.5 x A's, size-scaled", f.moveRoom, a.moveRoom, sizeRatio),
        scaled("L: move one item <= 1.5 x A's, size-scaled", f.moveItem, a.moveItem, sizeRatio),
        scaled("L: item apply <= 1.5 x A's, size-scaled", f.itemApply, a.itemApply, sizeRatio),
        scaled("L: apply from results <= 1.5 x A's, size-scaled", f.searchApply, a.searchApply, sizeRatio),
        scaled("L: item delete <= 1.5 x A's, size-scaled", f.itemDelete, a.itemDelete, sizeRatio),
        scaled("L: room delete <= 1.5 x A's, size-scaled", f.roomDelete, a.roomDelete, sizeRatio),
    };
    const bool met = printTargets(targets);
    auto commands = windowCommands(f);
    commands.emplace_back("open, already in order", &l.openOrdered);
    commands.emplace_back("reopen", &l.reopen);
    return reportStalls("L", commands, 100, vorsel::kProgressDelayMs) && met;
}

// ---- Driver ----

int intArgument(int argc, char** argv, int& i)
{
    if (i + 1 >= argc)
        throw BenchError(std::string(argv[i]) + " needs a number");
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || value < 1 || value > 10000000)
        throw BenchError(std::string(argv[i - 1]) + ": not a count: " + argv[i]);
    return static_cast<int>(value);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rooms")
            options.rooms = intArgument(argc, argv, i);
        else if (argument == "--items")
            options.items = intArgument(argc, argv, i);
        else if (argument == "--order-rooms")
            options.orderRooms = intArgument(argc, argv, i);
        else if (argument == "--check")
            options.check = true;
        else if (argument == "--large")
            options.large = true;
        else if (argument == "--labels")
            options.labels = true;
        else if (argument == "--dialog-open")
            options.dialogOpen = true;
        else
            throw BenchError("unknown argument " + argument
                             + "\nusage: vorsel_bench [--rooms R] [--items I] [--order-rooms R2] [--large] [--check]"
                               " [--dialog-open]");
    }
    return options;
}

struct TemporaryFolder
{
    fs::path path;
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vorsel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw BenchError("cannot create a temporary folder: " + std::string(std::strerror(errno)));
        path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

int runBenchmark(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    setHeadless();
    TemporaryFolder temporary;
    setRuntimeFolder(temporary.path / "runtime");
    ProcessLauncher launcher; // before anything large exists in this process

    Paths paths;
    paths.folder = temporary.path;
    paths.mainPristine = paths.folder / "database-a.xml";
    paths.mainWork = paths.folder / "open-a.xml";
    paths.orderPristine = paths.folder / "database-b.xml";
    paths.orderWork = paths.folder / "open-b.xml";
    paths.appFolder = paths.folder / "app";
    paths.xmllintOutput = paths.folder / "xmllint-output.xml";
    fs::create_directory(paths.appFolder);

    Figures figures;
    std::fprintf(stderr, "generating databases in %s ...\n", paths.folder.c_str());
    figures.mainBytes = vorsel::bench::writeDatabaseFile(paths.mainPristine.string(), options.rooms, options.items, 1);
    if (options.dialogOpen) {
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication application(qtArgc, qtArgv);
        vorsel::AppFolder::setOverride(QString::fromStdString(paths.appFolder.string()));
        ModalWatchdog watchdog;
        const bool met = measureDialogOpen(application, paths, options.rooms, options.check);
        std::fflush(stdout);
        return met ? 0 : 1;
    }
    if (options.labels) {
        vorsel::bench::LabelFigures labels;
        vorsel::bench::measureLabels(launcher, executablePath(), paths.mainPristine.string(), paths.folder.string(),
                                     labels);
        const bool met = vorsel::bench::reportLabels(labels);
        return options.check && !met ? 1 : 0;
    }
    figures.orderBytes = vorsel::bench::writeDatabaseFile(paths.orderPristine.string(), options.orderRooms, 3, 2);

    std::fprintf(stderr, "measuring xmllint and the application's peak ...\n");
    measureProcesses(launcher, paths, figures);
    vorsel::bench::ExportFigures exportFigures;
    std::fprintf(stderr, "measuring the PDF of database A ...\n");
    vorsel::bench::measurePdf(launcher, executablePath(), paths.mainPristine.string(), paths.folder.string(),
                              exportFigures);

    std::unique_ptr<LargeFigures> large;
    Options largeOptions = options;
    Paths largePaths = paths;
    if (options.large) {
        large = std::make_unique<LargeFigures>();
        largeOptions.rooms = options.rooms * 10;
        large->rooms = largeOptions.rooms;
        large->items = options.items;
        largePaths.mainPristine = paths.folder / "database-l.xml";
        largePaths.mainWork = paths.folder / "open-l.xml";
        std::fprintf(stderr, "generating database L ...\n");
        large->bytes
            = vorsel::bench::writeDatabaseFile(largePaths.mainPristine.string(), largeOptions.rooms, options.items, 3);
        std::fprintf(stderr, "measuring xmllint and the application's peak on database L ...\n");
        measureLargeProcesses(launcher, largePaths, *large);
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    vorsel::AppFolder::setOverride(QString::fromStdString(paths.appFolder.string()));
    ModalWatchdog watchdog;

    std::fprintf(stderr, "measuring the main window on database A ...\n");
    measureMainDatabase(application, options, paths, figures);
    std::fprintf(stderr, "measuring the search and move windows on database A ...\n");
    measureSearchAndMove(application, options, paths, figures);
    std::fprintf(stderr, "measuring room ordering on database B ...\n");
    measureRoomOrdering(application, options, paths, figures);
    std::fprintf(stderr, "measuring commands that change nothing on database A ...\n");
    measureUnchangedCommands(application, options, paths.mainPristine, paths.mainWork, figures.openOrdered,
                             figures.reopen, figures.clickOrdered);
    std::fprintf(stderr, "measuring a start with database A on the command line ...\n");
    measureStart(application, paths, options.rooms, figures);
    if (large) {
        std::fprintf(stderr, "measuring the main window on database L ...\n");
        measureMainDatabase(application, largeOptions, largePaths, large->commands);
        std::fprintf(stderr, "measuring the search and move windows on database L ...\n");
        measureSearchAndMove(application, largeOptions, largePaths, large->commands);
        std::fprintf(stderr, "measuring commands that change nothing on database L ...\n");
        measureUnchangedCommands(application, largeOptions, largePaths.mainPristine, largePaths.mainWork,
                                 large->openOrdered, large->reopen, large->clickOrdered);
        std::fprintf(stderr, "measuring a start with database L on the command line ...\n");
        measureStart(application, largePaths, largeOptions.rooms, large->commands);
    }

    std::fprintf(stderr, "measuring CSV export and import on database A ...\n");
    vorsel::bench::measureCsv(paths.mainPristine.string(), paths.folder.string(), exportFigures);

    const bool met = report(options, figures, large.get()) & vorsel::bench::reportExports(exportFigures);
    std::fflush(stdout);
    return options.check && !met ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0)
        return runAppPeakChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kPdfChildFlag) == 0)
        return vorsel::bench::runPdfChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kMergeFlag) == 0)
        return vorsel::bench::runMergeBench(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kSpreadsheetChildFlag) == 0)
        return vorsel::bench::runSpreadsheetChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kSheetsChildFlag) == 0)
        return vorsel::bench::runSheetsChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kSheetsFlag) == 0)
        return vorsel::bench::runSheetsBenchmark(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kLabelsChildFlag) == 0)
        return vorsel::bench::runLabelsChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kOrderingFlag) == 0)
        return vorsel::bench::runOrderingBench(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kStocktakingFlag) == 0)
        return vorsel::bench::runStocktakingBenchmark(argc, argv);
    try {
        if (argc >= 2 && std::strcmp(argv[1], vorsel::bench::kSpreadsheetFlag) == 0)
            return vorsel::bench::runSpreadsheetBench(argc, argv);
        return runBenchmark(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorsel_bench: %s\n", error.what());
        return 2;
    }
}
