/*
 * Times reading, loading, reordering and saving a generated database and judges the medians
 * against three targets. A run writes the file into a temporary folder, reads it in three ways,
 * loads it five times into one database object, then reorders the rooms of that object and saves
 * it over the same file. That object and that file carry over from phase to phase, so reading has
 * to come before saving, and each ordering starts from what the previous one left. All in-process
 * timings go through measureInto, with preparation and checks outside the clock. A failed check
 * throws and ends as exit code 2, while a missed target gives 1, and that only with --check.
 */
#include "ordering_bench.h"

#include "database_generator.h"
#include "process_launcher.h"

#include "document/file_access.h"
#include "document/inventory_database.h"
#include "sorting/ordering.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace vorsel::bench {

namespace {

namespace fs = std::filesystem;

// Wall and CPU times of one measured operation, in milliseconds. Both vectors grow together, one
// entry per run, and print takes its n from ms alone, so whoever adds to one has to add to the
// other.
struct Samples
{
    std::vector<double> ms;
    std::vector<double> cpuMs;

    // Works on a copy, because sorting would otherwise disturb the order in which the samples were
    // taken. An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and
    // gives (2 + 3) / 2 = 2.5.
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
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// CPU time used so far by all threads of this process, so only the difference of two calls is
// meaningful. Child processes are not included, which is why the figure for cat comes from the
// launcher instead.
double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times `act` alone; `prepare` and `verify` run outside the clock.
void measureInto(Samples& samples, const std::function<void()>& act, const std::function<void()>& prepare = {},
                 const std::function<void()>& verify = {})
{
    if (prepare)
        prepare();
    // The CPU clock is read first and last, so its span encloses the wall-clock span and also
    // takes in the small push_back between them.
    const double cpuStart = cpuNowMs();
    const auto start = std::chrono::steady_clock::now();
    act();
    samples.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    samples.cpuMs.push_back(cpuNowMs() - cpuStart);
    if (verify)
        verify();
}

// The exception unwinds run, so once Remover exists the temporary folder is deleted on this way
// out too.
void expect(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// The file into fresh memory the way pugixml's own loading reads it: its size through the stream, one allocation,
// one fread.
std::size_t freadWhole(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    expect(file != nullptr, "cannot open " + path);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Allocation and release both fall inside the timed call, so their cost counts. The spare byte
    // also keeps the request above zero for an empty file.
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
    std::fclose(file);
    std::free(buffer);
    return read;
}

// Whether the rooms stand in ascending order of `key`.
bool roomsInOrder(InventoryDatabase& database, Attribute key)
{
    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    // Starting at 1 makes a database of zero or one room count as ordered. A pair fails only where
    // keyGreater holds for the earlier room, so rooms with equal keys may stand in either order.
    for (std::size_t p = 1; p < rooms.size(); ++p) {
        if (keyGreater(InventoryDatabase::attribute(rooms[p - 1], key), InventoryDatabase::attribute(rooms[p], key)))
            return false;
    }
    return true;
}

// Room 1's person gains or loses a trailing mark, so that a save has a change to write.
void markChanged(InventoryDatabase& database)
{
    const Element room = database.room(1);
    // Toggling keeps the value from growing over repeated saves: "X" becomes "X*", and the next
    // call turns it back into "X". An empty person becomes "*".
    std::string person = InventoryDatabase::attribute(room, Attribute::Person);
    if (!person.empty() && person.back() == '*')
        person.pop_back();
    else
        person += '*';
    database.setAttribute(room, Attribute::Person, person);
}

void print(const char* label, const Samples& samples)
{
    std::printf("  %-56s %8.1f ms  cpu %7.1f ms  (%.1f .. %.1f, n=%zu)\n", label, samples.median(), samples.cpuMedian(),
                samples.min(), samples.max(), samples.ms.size());
}

// Takes the number after option i and leaves i on it, so the caller's loop goes on with the next
// option. atoi returns 0 for text without a number, so "abc" is refused together with 0 and
// negative values.
int intAfter(int argc, char** argv, int& i)
{
    if (i + 1 >= argc)
        throw std::runtime_error(std::string(argv[i]) + " needs a number");
    const int value = std::atoi(argv[++i]);
    if (value < 1)
        throw std::runtime_error(std::string(argv[i - 1]) + ": not a count: " + argv[i]);
    return value;
}

int run(int argc, char** argv)
{
    int rooms = 10000;
    int items = 100;
    bool check = false;
    // argv[0] is the program and argv[1] the flag that chose this benchmark, so the options begin
    // at 2.
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rooms")
            rooms = intAfter(argc, argv, i);
        else if (argument == "--items")
            items = intAfter(argc, argv, i);
        else if (argument == "--check")
            check = true;
        else
            throw std::runtime_error("unknown argument " + argument);
    }

    ProcessLauncher launcher; // before anything large exists in this process
    // mkdtemp replaces the X characters in place, so the string has to be writable and the folder
    // name may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "vorsel-ordering-bench-XXXXXX").string();
    expect(::mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
    const fs::path folder = pattern;
    // Declared before the database and the samples, so it is destroyed after them. The error_code
    // form of remove_all reports failures without throwing, which matters when the destructor runs
    // while another exception is unwinding.
    struct Remover
    {
        fs::path path;
        ~Remover()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remover{folder};
    const std::string path = (folder / "database.xml").string();
    std::fprintf(stderr, "generating %d rooms x %d items in %s ...\n", rooms, items, folder.c_str());
    // The size returned here is the yardstick for both in-process readings below: a short read
    // ends the run instead of passing as a fast one.
    const std::uintmax_t bytes = writeDatabaseFile(path, rooms, items, 3);

    // Reading, interleaved so that all three meet the machine in the same state.
    Samples catRead, freshRead, parseRead, load;
    for (int i = 0; i < 9; ++i) {
        const ProcessRun catRun = launcher.run({"cat", path});
        expect(catRun.exitCode == 0, "cat failed");
        catRead.ms.push_back(catRun.wallMs);
        catRead.cpuMs.push_back(catRun.cpuMs);
        std::size_t got = 0;
        measureInto(freshRead, [&] { got = freadWhole(path); });
        expect(got == bytes, "fread read a different size");
        // With the identity and its hash, as a load takes it.
        FileVersion identity;
        measureInto(parseRead, [&] { got = detail::readWholeFile(path, &identity).size(); });
        expect(got == bytes, "the read gave a different size");
    }
    InventoryDatabase database;
    // All five loads go into the same object. The room count has to equal rooms after each of
    // them, so rooms left over from the load before would end the run.
    for (int i = 0; i < 5; ++i) {
        measureInto(
            load, [&] { database.load(path); }, {},
            [&] { expect(database.roomCount() == rooms, "the loaded tree lacks rooms"); });
    }

    // Ordering: every run takes another key than the one before, so that each one moves rooms.
    Samples byKey[4], ordered, orderAndSave, saveAlone;
    // Each number indexes kAllAttributes, byKey and kKeyNames alike. A cycle ends with 0 and the
    // next begins with 1, so no key follows itself, not even where the saving loop takes over from
    // this one.
    const int keys[] = {1, 2, 3, 0};
    // Builds the check for one key. The inner lambda holds its own copy of key, since the
    // parameter is gone once inOrder has returned, and refers to everything else in run by
    // reference.
    const auto inOrder = [&](int key) {
        return [&, key] {
            expect(database.roomCount() == rooms && database.itemCount(rooms / 2) == items, "rooms or items lost");
            expect(roomsInOrder(database, kAllAttributes[key]), "the rooms are not in order");
        };
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const int key : keys)
            measureInto(
                byKey[key], [&] { orderRooms(database, kAllAttributes[key]); }, {}, inOrder(key));
    }
    // Pools 3 cycles x 4 keys = 12 samples, so that the target is judged on the median over all
    // keys and one slow key does not decide it alone.
    for (const Samples& samples : byKey) {
        ordered.ms.insert(ordered.ms.end(), samples.ms.begin(), samples.ms.end());
        ordered.cpuMs.insert(ordered.cpuMs.end(), samples.cpuMs.begin(), samples.cpuMs.end());
    }
    // The two kinds of save alternate, so both meet similar conditions and their medians can be
    // compared. Each collects 2 x 4 = 8 samples.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (const int key : keys) {
            measureInto(
                saveAlone, [&] { database.save(path); }, [&] { markChanged(database); });
            measureInto(
                orderAndSave,
                [&] {
                    orderRooms(database, kAllAttributes[key]);
                    database.save(path);
                },
                {}, inOrder(key));
        }
    }

    std::printf("vorsel_bench --ordering: %d rooms x %d items, %.1f MiB\n\n", rooms, items,
                static_cast<double>(bytes) / (1024.0 * 1024.0));
    print("cat (fork, exec, read through a small buffer)", catRead);
    print("fread into fresh memory, as pugixml's own loading reads", freshRead);
    print("read the file for parsing, with its hash (readWholeFile)", parseRead);
    print("load (read, strict check, tree)", load);
    static const char* const kKeyNames[] = {"number", "name", "description", "person"};
    for (int key = 0; key < 4; ++key) {
        const std::string label = std::string("order rooms by ") + kKeyNames[key] + " alone";
        print(label.c_str(), byKey[key]);
    }
    print("order rooms alone, all keys", ordered);
    print("order rooms and save", orderAndSave);
    print("save alone (after a change)", saveAlone);

    // A limit may itself be a measurement. If the save alone has a median of 35 ms, ordering
    // together with its save may take 55 ms.
    struct Target
    {
        const char* label;
        double value;
        double limit;
    };
    const Target targets[] = {
        {"room ordering alone <= 20 ms", ordered.median(), 20.0},
        {"room ordering with its save <= 20 ms + the save alone", orderAndSave.median(), saveAlone.median() + 20.0},
        {"read <= fread into fresh memory", parseRead.median(), freshRead.median()},
    };
    bool met = true;
    std::printf("\nTargets:\n");
    for (const Target& target : targets) {
        const bool ok = target.value <= target.limit;
        met = met && ok;
        std::printf("  %-56s %8.1f ms vs %8.1f ms  %s\n", target.label, target.value, target.limit,
                    ok ? "ok" : "MISSED");
    }
    std::fflush(stdout);
    // Reads as (check && !met) ? 1 : 0, so without --check a missed target is printed but does not
    // change the exit code.
    return check && !met ? 1 : 0;
}

} // namespace

int runOrderingBench(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorsel_bench %s: %s\n", kOrderingFlag, error.what());
        return 2;
    }
}

} // namespace vorsel::bench
