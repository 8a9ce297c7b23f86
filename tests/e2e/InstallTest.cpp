// The installed tree: cmake --install with DESTDIR and a prefix, the same files under any
// prefix, and the installed program started from another directory finding its help file
// under the prefix it was moved to.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Files.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class InstalledTree : public TapologInTerminal {
  protected:
    // Installs this build under the prefix in DESTDIR and returns DESTDIR + prefix.
    fs::path Install(const std::string& name, const std::string& prefix) {
        const fs::path destination = root.Path() / name;
        const std::string command =
            "DESTDIR='" + destination.string() +
            "' '" TAPOLOG_CMAKE "' --install '" TAPOLOG_BINARY_DIR "' --prefix '" + prefix +
            "' >'" + (root.Path() / (name + ".log")).string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n"
                                                   << ReadFileBytes(root.Path() / (name + ".log"));
        return destination / fs::path(prefix).relative_path();
    }

    // Every file and link under the folder, by its path from there.
    static std::set<std::string> Files(const fs::path& folder) {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory()) files.insert(entry.path().lexically_relative(folder));
        return files;
    }

    TempDir root;
};

TEST_F(InstalledTree, IsTheSameUnderEveryPrefixAndNothingLandsOutsideIt) {
    const std::set<std::string> expected = {"bin/tapolog", "share/tapolog/Tapolog.Hlp",
                                            "share/man/man1/tapolog.1",
                                            "share/bash-completion/completions/tapolog"};
    for (const char* prefix : {"/usr", "/opt/tapolog", "/home/someone/.local"}) {
        const std::string name = fs::path(prefix).filename().string();
        const fs::path installed = Install(name, prefix);
        EXPECT_EQ(Files(installed), expected) << prefix;
        EXPECT_EQ(Files(root.Path() / name).size(), expected.size()) << prefix;
    }
}

TEST_F(InstalledTree, FindsTheHelpFileUnderThePrefixFromAnotherDirectory) {
    const fs::path installed = Install("moved", "/opt/elsewhere");
    // Numbered lines in place of the installed text: the window shows that this one was read,
    // not the build's copy or one in the configured data directory.
    WriteHelpFile(installed / "share/tapolog", NumberedHelpText());
    TerminalSession::Options options = Options();
    options.executable = (installed / "bin/tapolog").string();
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    session->WaitQuiet();
    session->Send(XtermKeys::F1);
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 1 ")) << session->ScreenText();
    EXPECT_EQ(session->Text(5, 12, 11), "Help Screen");
}

} // namespace
