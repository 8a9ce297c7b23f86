// The Debian package as cpack builds it from this build: what it installs and needs.

#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string Output(const std::string& command, const std::filesystem::path& file) {
    EXPECT_EQ(std::system((command + " >'" + file.string() + "' 2>&1").c_str()), 0)
        << command << "\n"
        << ReadFileBytes(file);
    return ReadFileBytes(file);
}

TEST(DebianPackage, InstallsTheProgramItsHelpManualAndCompletion) {
    if (::access("/usr/bin/dpkg-shlibdeps", X_OK) != 0)
        GTEST_SKIP() << "dpkg-shlibdeps is missing (Debian package dpkg-dev)";
    TempDir dir;
    Output("'" TAPOLOG_CPACK "' -G DEB --config '" TAPOLOG_BINARY_DIR "/CPackConfig.cmake' -B '" +
               dir.Path().string() + "'",
           dir.Path() / "cpack.log");
    const std::string package = (dir.Path() / "tapolog.deb").string();
    ASSERT_EQ(
        std::system(("mv '" + dir.Path().string() + "'/tapolog_*.deb '" + package + "'").c_str()),
        0);

    const std::string files = Output("dpkg-deb -c '" + package + "'", dir.Path() / "files");
    for (const char* path :
         {"./usr/bin/tapolog", "./usr/share/tapolog/Tapolog.Hlp",
          "./usr/share/man/man1/tapolog.1.gz", "./usr/share/bash-completion/completions/tapolog",
          "./usr/share/doc/tapolog/copyright", "./usr/share/doc/tapolog/changelog.gz"})
        EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path << "\n" << files;
    EXPECT_EQ(files.find("/usr/local"), std::string::npos) << files;

    const std::string control =
        Output("dpkg-deb -f '" + package + "' Package Version Depends", dir.Path() / "control");
    EXPECT_NE(control.find("Package: tapolog\n"), std::string::npos) << control;
    // libcups2 is loaded at the first listing; the C++ library is linked in.
    for (const char* library : {"libncursesw6", "libcups2"})
        EXPECT_NE(control.find(library), std::string::npos) << library << "\n" << control;

    // The installed manual page is the one configured from doc/.
    Output("dpkg-deb -x '" + package + "' '" + (dir.Path() / "root").string() + "'",
           dir.Path() / "extract");
    EXPECT_EQ(
        Output("zcat '" + (dir.Path() / "root/usr/share/man/man1/tapolog.1.gz").string() + "'",
               dir.Path() / "page"),
        ReadFileBytes(TAPOLOG_BINARY_DIR "/tapolog.1"));
    // lintian is not among the test packages (scripts/package installs and runs it); where
    // it is, it must find no error.
    if (::access("/usr/bin/lintian", X_OK) == 0)
        Output("lintian --fail-on error '" + package + "'", dir.Path() / "lintian");
}

} // namespace
