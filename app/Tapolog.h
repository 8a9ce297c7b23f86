#pragma once
// The whole program's state, owned by one object that every screen receives: the PC
// (machine, screen, keyboard), the shell's globals, the data file and each subsystem's state.

#include "browse/ListState.h"
#include "entry/EntryState.h"
#include "print/PrintState.h"
#include "store/DirectoryLock.h"
#include "store/InventoryFile.h"
#include "ui/Pc.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr int HelpLineCount = 177;

struct ShellState {
    std::string ProgramName;
    std::string DataFileName;
    std::string HelpFileName;
    std::string VersionText;
    std::vector<std::string> HelpLines = std::vector<std::string>(HelpLineCount + 1); // [1..177]
    bool HelpAvailable = false;
    int HelpContext = 1;
    bool EscTrapActive = false;
    int MenuChoice = 0;
};

struct Tapolog : Pc {
    // A run in the directory; the help file is looked for in each of helpSearchPath in turn.
    Tapolog(Machine& machine, const std::filesystem::path& directory,
            std::vector<std::filesystem::path> helpSearchPath,
            FileSystem& files = SystemFileSystem());
    ~Tapolog();

    std::filesystem::path directoryPath;
    int directory = -1; // descriptor of the working directory
    std::vector<std::filesystem::path> helpSearchPath;

    ShellState shell;
    DirectoryLock lock;
    InventoryFile inventory;
    ListState list;
    EntryState entry;
    PrintState print;

    int& ItemCount() { return inventory.ItemCount; }
};

// Start-up: the screen, the locks, the names, the data file, the traps and the help text.
// Throws FileError or DirectoryInUse before anything is shown.
void StartUp(Tapolog& t);

// Start-up, the title page and the main menu, until the user quits.
void RunTapolog(Tapolog& t);
