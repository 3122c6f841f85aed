#pragma once

// Several test programs' worth of Qt Test cases are linked into one executable per test folder (linking a hundred
// programs against the whole library was most of a build's time). Each source still makes one test case of its own:
// it registers its entry under its own name, "folder/name" as its path gives it, and the executable runs the one that
// its first argument names, in a process of its own, with the rest of the arguments going to Qt Test as before.
//
// A source ends with VORSEL_TEST_MAIN(Class) (a QApplication, for tests with windows), VORSEL_TEST_GUILESS_MAIN(Class)
// (a QCoreApplication) or, where it starts its application itself, VORSEL_TEST_ENTRY(function).

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

namespace vorsel::test {

using TestEntry = int (*)(int argc, char** argv);

// Registers `entry` under the name that the source file `file` (its __FILE__) gives: its folder and its name without
// the extension. Returns true, so that a namespace-scope constant can call it.
bool registerTestEntry(const char* file, TestEntry entry);

// The path of a program the tests start beside themselves (the application, the peer, the stocktaker): the environment
// variable `variable` where it is set (the sanitized cases name the sanitized builds there), else `builtPath`.
QString helperProgram(const char* variable, const char* builtPath);

// Whether this program runs with the AddressSanitizer's runtime: the sanitized cases link the same compiled tests with
// the sanitized library, so a test cannot tell it from how it was compiled.
bool underSanitizers();

// The executable's main: runs the registered test that argv[1] names; `--list` prints the names.
int runRegisteredTest(int argc, char** argv);

} // namespace vorsel::test

#define VORSEL_TEST_ENTRY(function)                                                                                    \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool vorselTestEntryRegistered = vorsel::test::registerTestEntry(__FILE__, function);       \
    }

#define VORSEL_TEST_MAIN_WITH(TestObject, ApplicationClass)                                                            \
    namespace {                                                                                                        \
    int vorselTestMain(int argc, char** argv)                                                                          \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        ApplicationClass app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    }                                                                                                                  \
    VORSEL_TEST_ENTRY(vorselTestMain)

#define VORSEL_TEST_MAIN(TestObject) VORSEL_TEST_MAIN_WITH(TestObject, QApplication)
#define VORSEL_TEST_GUILESS_MAIN(TestObject) VORSEL_TEST_MAIN_WITH(TestObject, QCoreApplication)
