// The real printing module, loaded as the program loads it. A process of its
// own: the module carries its own copy of the printing family.
#include "PrintFamily.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using EntriesFunction = const PrintEntries* (*)(const char* version, std::size_t layout);

struct Module {
    void* handle = dlopen(KEYMARSH_PRINT_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    EntriesFunction entries =
        handle ? reinterpret_cast<EntriesFunction>(dlsym(handle, "keymarsh_print_entries")) : nullptr;
};

TEST(PrintModule, OffersItsEntriesToTheSameBuild)
{
    const Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    ASSERT_NE(module.entries, nullptr);
    const PrintEntries* entries = module.entries(KEYMARSH_VERSION, PrintBoundaryLayout);
    ASSERT_NE(entries, nullptr);
    EXPECT_NE(entries->Make, nullptr);
    EXPECT_NE(entries->RunPrintDialog, nullptr);
}

// A program of another build (an upgrade that replaced only the program) is
// refused rather than called with objects of another shape.
TEST(PrintModule, RefusesAnotherBuild)
{
    const Module module;
    ASSERT_NE(module.entries, nullptr);
    EXPECT_EQ(module.entries("0.9.0", PrintBoundaryLayout), nullptr);
    EXPECT_EQ(module.entries(KEYMARSH_VERSION, PrintBoundaryLayout + 1), nullptr);
    EXPECT_EQ(module.entries(nullptr, PrintBoundaryLayout), nullptr);
}

// Only the one entry is exported: the code linked into the module cannot
// stand in for the program's own.
TEST(PrintModule, ExportsOnlyItsEntry)
{
    const Module module;
    ASSERT_NE(module.handle, nullptr);
    EXPECT_EQ(dlsym(module.handle, "_Z18LinkedPrintEntriesv"), nullptr);
    EXPECT_EQ(dlsym(module.handle, "_Z10DesignFontv"), nullptr);
}

} // namespace
