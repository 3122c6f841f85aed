#include "support/test_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// Defined by the AddressSanitizer's runtime alone.
extern "C" void __asan_init() __attribute__((weak));

namespace vorsel::test {

bool underSanitizers()
{
    return __asan_init != nullptr;
}

namespace {

std::map<std::string, TestEntry>& entries()
{
    static std::map<std::string, TestEntry> registered;
    return registered;
}

// "…/tests/folder/name_test.cpp" → "folder/name_test"
std::string nameOf(const std::string& file)
{
    const std::size_t slash = file.find_last_of('/');
    const std::size_t folderSlash
        = slash == std::string::npos || slash == 0 ? std::string::npos : file.find_last_of('/', slash - 1);
    const std::string stem = file.substr(folderSlash == std::string::npos ? 0 : folderSlash + 1);
    return stem.substr(0, stem.rfind('.'));
}

} // namespace

bool registerTestEntry(const char* file, TestEntry entry)
{
    const std::string name = nameOf(file);
    if (!entries().emplace(name, entry).second) {
        std::fprintf(stderr, "two tests named %s in one test program\n", name.c_str());
        std::abort();
    }
    return true;
}

QString helperProgram(const char* variable, const char* builtPath)
{
    const QString set = qEnvironmentVariable(variable);
    return set.isEmpty() ? QString::fromLocal8Bit(builtPath) : set;
}

int runRegisteredTest(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--list") == 0) {
        for (const auto& [name, entry] : entries())
            std::printf("%s\n", name.c_str());
        return argc < 2 ? 2 : 0;
    }
    const auto found = entries().find(argv[1]);
    if (found == entries().end()) {
        std::fprintf(stderr, "no test named %s in this program; --list names them\n", argv[1]);
        return 2;
    }
    // The test sees its own name as the program's, and the arguments after its name as its own.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}

} // namespace vorsel::test

// Every test program's entry, taken from this library by the linker as any other missing symbol.
int main(int argc, char** argv)
{
    return vorsel::test::runRegisteredTest(argc, argv);
}
