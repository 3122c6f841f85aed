/*
 * Drives the stocktaking window by code, without a person, and times it on a generated database in
 * a temporary folder. Bench writes and loads the database and builds the window once. Its run()
 * then goes through the steps in a fixed order, since scans and the refresh work on the stocktake
 * that the last start left open. timeInto() collects wall and CPU times in Samples, and PaintWatch
 * gives the moment the message line starts to paint, which lies inside a scan's handling. Progress
 * goes to stderr and the figures to stdout; a failed step throws, which ends the run with exit
 * code 2.
 */
#include "stocktaking_bench.h"

#include "database_generator.h"

#include "document/inventory_database.h"
#include "platform/message_box.h"
#include "printing/sheet_request.h"
#include "stocktaking/start_dialog.h"
#include "stocktaking/tform6.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorsel::bench {

namespace {

// Wall and CPU times of the same repetitions, pushed in pairs, so both vectors keep the same
// length and order. The statistics give 0 when there are no samples.
struct Samples
{
    std::vector<double> ms;
    std::vector<double> cpuMs;

    // Takes its values by copy because it sorts them; the samples stay in the order they were
    // measured. With an even count it averages the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and
    // gives 2.5.
    static double medianOf(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    double median() const { return medianOf(ms); }
    double cpuMedian() const { return medianOf(cpuMs); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // The time that nine of ten stay within.
    double p90() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // With the 60 scans of a full round this is index 54, the 55th smallest. With 7 starts the
        // index is 6, so p90 and max are the same figure.
        return sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
    }
};

// Notes when a widget starts to paint, once armed.
double cpuNowMs();

// Notes when a widget starts to paint (and the process's CPU time then), once armed.
class PaintWatch : public QObject
{
public:
    // Must be called before each event to be timed: only the first paint after it is recorded, and
    // later ones leave the time as it is.
    void arm() { m_painted = false; }
    bool painted() const { return m_painted; }
    std::chrono::steady_clock::time_point when() const { return m_when; }
    double cpuMs() const { return m_cpuMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the widget does, so the time noted is the start of the
        // painting, not its end. The event is passed on, and the widget paints as usual.
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_when = std::chrono::steady_clock::now();
            m_cpuMs = cpuNowMs();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Starts as true, which means unarmed: paints that come before the first arm() are not
    // recorded.
    bool m_painted = true;
    std::chrono::steady_clock::time_point m_when;
    double m_cpuMs = 0;
};

// CPU time of the whole process, all its threads together, so it can exceed the wall time of the
// same stretch. 2 s and 500,000 ns give 2000.5 ms.
double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs work once and adds one sample. The CPU clock is read outside the wall clock on both sides,
// so its stretch is slightly the longer. If work throws, nothing is pushed and the two vectors
// stay paired.
template<typename Work>
void timeInto(Samples& samples, Work work)
{
    const double cpu = cpuNowMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    samples.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    samples.cpuMs.push_back(cpuNowMs() - cpu);
}

void printTimes(const char* label, const Samples& samples)
{
    std::printf("  %-56s %8.1f ms  cpu %7.1f ms  (p90 %.1f, max %.1f, n=%zu)\n", label, samples.median(),
                samples.cpuMedian(), samples.p90(), samples.max(), samples.ms.size());
}

// The defaults make 10,000 x 100 = 1,000,000 items. The check flag changes only the exit code; the
// targets are worked out and printed either way.
struct Options
{
    int rooms = 10000;
    int items = 100;
    bool check = false;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    // Takes i by reference and moves it on to the number, so the loop in parseOptions does not
    // read the number as an option. Text without a leading number becomes 0 in atoi and is refused
    // by the range check.
    const auto count = [&](int& i) {
        if (i + 1 >= argc)
            throw std::runtime_error(std::string(argv[i]) + " needs a number");
        const int value = std::atoi(argv[++i]);
        if (value < 1 || value > 10000000)
            throw std::runtime_error(std::string("not a count: ") + argv[i]);
        return value;
    };
    // Starts at 2 because argv[1] is the flag that chose this benchmark.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rooms") == 0)
            options.rooms = count(i);
        else if (std::strcmp(argv[i], "--items") == 0)
            options.items = count(i);
        else if (std::strcmp(argv[i], "--check") == 0)
            options.check = true;
        else
            throw std::runtime_error(std::string("unknown argument ") + argv[i]
                                     + "\nusage: vorsel_bench --stocktaking [--rooms R] [--items I] [--check]");
    }
    return options;
}

class Bench
{
public:
    Bench(const Options& options, const std::string& folder)
        : m_options(options)
        , m_path(folder + "/database-l.xml")
    {
        // The file has to be written before it is loaded, and the database loaded before the
        // window is built on it. None of this is timed.
        std::fprintf(stderr, "generating a database of %d rooms x %d items ...\n", options.rooms, options.items);
        m_bytes = writeDatabaseFile(m_path, options.rooms, options.items, 3);
        std::fprintf(stderr, "loading it ...\n");
        m_database.load(m_path);
        m_window = std::make_unique<TForm6>(m_database, UiLanguage::Russian, StocktakeActions());
        m_window->resize(1000, 700);
        // Both are looked up by object name, and findChild gives null for a name the window lacks:
        // a control renamed in the window must be renamed here too.
        m_field = m_window->findChild<QLineEdit*>(QStringLiteral("ScanEdit"));
        m_view = m_window->findChild<QTableView*>(QStringLiteral("LinesView"));
    }

    bool run()
    {
        // The fixed seed makes each run draw the same rooms and the same order of codes, so that
        // runs can be compared.
        std::mt19937 random(7);
        const std::vector<Element> rooms = m_database.existingPositionalChildren(m_database.root(), "room");

        std::fprintf(stderr, "opening the start dialog ...\n");
        QStringList persons;
        for (int i = 0; i < 3; ++i) {
            timeInto(m_dialog, [&] {
                // The dialog is built and destroyed inside the clock but not executed, so nothing
                // waits for an answer.
                StocktakeStartDialog dialog(m_database, UiLanguage::Russian, 1, std::string(), Commission());
                if (i == 0)
                    persons = responsiblePersons(m_database);
            });
        }

        std::fprintf(stderr, "starting stocktakes of %lld persons ...\n", static_cast<long long>(persons.size()));
        // Persons spread over the sorted list; each start goes until the window has painted its list.
        for (int i = 0; i < 7; ++i) {
            StocktakeStart start;
            start.scope.kind = StocktakeScope::Kind::Person;
            // Takes the middle of each of seven equal parts of the list, 14 being 2 x 7. With 10
            // persons the indexes are 0, 2, 3, 5, 6, 7 and 9.
            start.scope.person = persons[(i * 2 + 1) * persons.size() / 14].toStdString();
            startTimed(start, m_personStart);
        }
        // Read before the scans, so it counts the list as the last start left it.
        m_personLines = m_view->model()->rowCount();
        scans(random, rooms, m_personScans);

        std::fprintf(stderr, "starting stocktakes of rooms ...\n");
        for (int i = 0; i < 7; ++i) {
            StocktakeStart start;
            // The same spread as for the persons: of 10,000 rooms it takes those at 714, 2142 and
            // so on up to 9285.
            start.scope.rooms.push_back(StocktakeCheck::roomOf(rooms[(i * 2 + 1) * rooms.size() / 14]));
            startTimed(start, m_roomStart);
        }
        scans(random, rooms, m_roomScans);

        std::fprintf(stderr, "writing the stocktake file alone ...\n");
        {
            StocktakeStart start;
            start.scope.rooms.push_back(StocktakeCheck::roomOf(rooms.front()));
            start.date = QDate(2024, 3, 1);
            Stocktake stocktake;
            stocktake.date = "2024-03-01";
            stocktake.started = "2024-03-01T10:00:00.000Z";
            stocktake.scope = start.scope;
            // 60 is also the most codes that scans() sends in a round, so this file holds as many
            // scans as a full round makes.
            for (int i = 0; i < 60; ++i)
                stocktake.scans.push_back({freshInventoryNumber(i), "2024-03-01T10:00:00.000Z", false,
                                           StocktakeScan::Verdict::Surplus, stocktake.scope.rooms.front()});
            // Written under a name of its own, apart from the files of the window's stocktake,
            // which stays open for the refresh below.
            for (int i = 0; i < 20; ++i)
                timeInto(m_fileWrite, [&] { writeStocktakeFile(m_path + ".written", stocktake); });
        }

        std::fprintf(stderr, "working the list out again after a change ...\n");
        // Works on the last room's stocktake with its scans already in it. The database itself has
        // not changed; the call only makes the window do the work.
        for (int i = 0; i < 5; ++i) {
            timeInto(m_refresh, [&] {
                m_window->databaseChanged();
                m_window->repaint();
            });
        }
        return report();
    }

private:
    void startTimed(const StocktakeStart& start, Samples& samples)
    {
        // Every start keeps a stocktake of its own; those of the last run go first.
        std::error_code ignored;
        // Done outside the clock. Before the first start there is no such folder, which remove_all
        // does not treat as an error.
        fs::remove_all(m_path + ".stocktakes", ignored);
        // repaint() paints at once instead of leaving it to the event loop, so the painting falls
        // inside the timed work.
        timeInto(samples, [&] {
            m_window->startStocktake(QString::fromStdString(m_path), start);
            QApplication::processEvents();
            m_window->repaint();
        });
    }

    // Codes of every kind: the scope's own items, items of other rooms, numbers the database lacks. Typing them is the
    // scanner's time; the clock runs from the Enter that ends each until its mark is painted.
    struct ScanSamples
    {
        Samples mark; // from the Enter to the mark painted
        Samples handled; // from the Enter until all is done: the file written, everything painted
    };

    // Scans up to 60 codes into the stocktake that is open now, so startTimed() must have run
    // before. Throws when a scan paints no message or leaves its code in the field, so that no
    // figure comes from a scan that did nothing.
    void scans(std::mt19937& random, const std::vector<Element>& rooms, ScanSamples& samples)
    {
        std::vector<std::string> codes;
        const QAbstractItemModel* model = m_view->model();
        // A short list gives fewer than 20 codes of its own, and the round is then shorter. The
        // codes are copied out before the first scan, so later changes to the list do not alter
        // them.
        const int own = std::min(model->rowCount(), 20);
        for (int row = 0; row < own; ++row)
            codes.push_back(model->index(row, 0).data().toString().toStdString());
        std::uniform_int_distribution<std::size_t> anyRoom(0, rooms.size() - 1);
        for (int i = 0; i < 20; ++i) {
            // The same room can be drawn twice, and its first item is then scanned twice. A room
            // without items adds no code.
            const Element room = rooms[anyRoom(random)];
            const Element item = room.first_child();
            if (item)
                codes.push_back(item.attribute("number").value());
        }
        for (int i = 0; i < 20; ++i)
            codes.push_back(freshInventoryNumber(i + 1));
        // Mixes the three kinds, so that none of them is measured only early or only late in a
        // stocktake that grows with each scan.
        std::shuffle(codes.begin(), codes.end(), random);
        // The window paints the message line last of what a scan changes: when it starts, the mark is on the screen.
        QWidget* message = m_window->findChild<QWidget*>(QStringLiteral("MessageLabel"));
        PaintWatch watch;
        message->installEventFilter(&watch);
        for (const std::string& code : codes) {
            m_field->setText(QString::fromStdString(code));
            // Lets the painting of the typed text happen before the watch is armed; otherwise that
            // paint work would fall within the scan's time.
            QApplication::processEvents();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            watch.arm();
            const double cpu = cpuNowMs();
            const auto start = std::chrono::steady_clock::now();
            // sendEvent returns only after the field has handled the key, and processEvents then
            // runs the pending paints. The mark's paint thus falls inside this call, and its time
            // is measured from the start taken just above.
            timeInto(samples.handled, [&] {
                QApplication::sendEvent(m_field, &press);
                QApplication::sendEvent(m_field, &release);
                // Whatever else the scan left to paint.
                QApplication::processEvents();
            });
            // Without this check the watch would still hold the time of the previous scan, and a
            // wrong figure would be recorded.
            if (!watch.painted())
                throw std::runtime_error("the scan of " + code + " painted no message");
            samples.mark.ms.push_back(std::chrono::duration<double, std::milli>(watch.when() - start).count());
            samples.mark.cpuMs.push_back(watch.cpuMs() - cpu);
            if (!m_field->text().isEmpty())
                throw std::runtime_error("the scan field did not take the code " + code);
        }
        // The watch lives on this function's stack while the label belongs to the window and
        // outlives it.
        message->removeEventFilter(&watch);
    }

    bool report() const
    {
        // Stays 0 if the system gives no load average.
        double load[3] = {};
        ::getloadavg(load, 3);
        std::printf("vorsel_bench --stocktaking: %s build, Qt %s, load average %.1f\n", VORSEL_BENCH_BUILD_TYPE,
                    qVersion(), load[0]);
        if (std::strcmp(VORSEL_BENCH_BUILD_TYPE, "Release") != 0)
            std::printf("  (not a Release build: the figures are not representative)\n");
        std::printf("  database: %d rooms x %d items, %.1f MiB; medians of n repetitions, headless window\n\n",
                    m_options.rooms, m_options.items, m_bytes / (1024.0 * 1024.0));
        printTimes("start dialog opens (rooms and persons listed)", m_dialog);
        printTimes("start of a person's stocktake, list painted", m_personStart);
        std::printf("    (the last person's list: %d lines)\n", m_personLines);
        printTimes("scan to its mark painted, person's stocktake", m_personScans.mark);
        printTimes("  ... and its file written, all painted", m_personScans.handled);
        printTimes("start of a room's stocktake, list painted", m_roomStart);
        printTimes("scan to its mark painted, room's stocktake", m_roomScans.mark);
        printTimes("  ... and its file written, all painted", m_roomScans.handled);
        printTimes("list worked out again after a change, painted", m_refresh);
        printTimes("stocktake file of 60 scans written alone (disk's share)", m_fileWrite);

        struct Target
        {
            const char* label;
            double value;
            double limit;
        };
        // Only these three medians decide the result; the other times are printed for information.
        // A median equal to its limit counts as met.
        const Target targets[] = {
            {"start of a person's stocktake <= 1000 ms", m_personStart.median(), 1000},
            {"scan to its mark, person's stocktake <= 20 ms", m_personScans.mark.median(), 20},
            {"scan to its mark, room's stocktake <= 20 ms", m_roomScans.mark.median(), 20},
        };
        bool all = true;
        std::printf("\nTargets (medians):\n");
        for (const Target& target : targets) {
            const bool met = target.value <= target.limit;
            // The loop goes on after a miss, so that every target is printed.
            all = all && met;
            std::printf("  %-56s %8.1f ms  %s\n", target.label, target.value, met ? "ok" : "MISSED");
        }
        return all;
    }

    Options m_options;
    std::string m_path;
    std::uintmax_t m_bytes = 0;
    // Declared before the window, which is built on it: members are destroyed in reverse order, so
    // the window goes first. The field and the view are the window's children and are not deleted
    // here.
    InventoryDatabase m_database;
    std::unique_ptr<TForm6> m_window;
    QLineEdit* m_field = nullptr;
    QTableView* m_view = nullptr;
    Samples m_dialog, m_personStart, m_roomStart, m_refresh, m_fileWrite;
    ScanSamples m_personScans, m_roomScans;
    int m_personLines = 0;
};

} // namespace

// Returns 0 after a completed run, 1 when a target is missed with --check, and 2 when anything
// throws, bad arguments included.
int runStocktakingBenchmark(int argc, char** argv)
{
    try {
        const Options options = parseOptions(argc, argv);
        // Has to be set before QApplication is built, which is when Qt chooses its platform. A
        // platform already set by the caller is kept.
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string pattern = (fs::temp_directory_path() / "vorsel-stocktaking-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so from here on pattern is the folder's
        // real path.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        // Declared before the application and the bench, so it is destroyed after them: the folder
        // is removed once the window and the database are gone, also when the run throws.
        struct Remove
        {
            std::string path;
            ~Remove()
            {
                std::error_code ignored;
                fs::remove_all(path, ignored);
            }
        } remove{pattern};
        // Qt gets only the program's name, not the benchmark's options. QApplication keeps
        // references to both variables, so they must outlive it.
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication application(qtArgc, qtArgv);
        Bench bench(options, pattern);
        const bool met = bench.run();
        std::fflush(stdout);
        return options.check && !met ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorsel_bench --stocktaking: %s\n", error.what());
        return 2;
    }
}

} // namespace vorsel::bench
