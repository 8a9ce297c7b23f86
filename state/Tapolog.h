#pragma once
// state/ holds the program's state below the screens: each subsystem's plain struct
// (ListState.h, EntryState.h, HelpState.h, PrintState.h) and the one object below that
// owns them all with the PC and the data file. Every screen receives it by reference; no
// screen folder owns a piece of it, so the screens include the state and never each
// other for it. It stands on ui/, store/, catalogue/ and platform/.
//
// The whole program's state, owned by one object that every screen receives: the PC
// (machine, screen, keyboard), the shell's globals, the data file and each subsystem's state.

#include "state/ListState.h"
#include "state/EntryState.h"
#include "state/HelpState.h"
#include "state/PrintState.h"
#include "store/DirectoryLock.h"
#include "store/InventoryFile.h"
#include "store/UniqueFd.h"
#include "ui/Pc.h"

#include <filesystem>
#include <string>
#include <vector>

// The shell's own: the names the program goes by and the main menu's highlight. The data
// file's name is the inventory's, the Esc trap's state the keyboard's.
struct ShellState {
    std::string ProgramName;
    std::string VersionText;
    int MenuChoice = 0; // a MainMenuItem; 0 before the main menu is first shown
};

struct Tapolog : Pc {
    // A run in the directory; the help file is looked for in each of helpSearchPath in turn.
    Tapolog(Machine& machine, const std::filesystem::path& directory,
            std::vector<std::filesystem::path> helpSearchPath,
            FileSystem& files = SystemFileSystem());
    ~Tapolog();

    std::filesystem::path directoryPath;
    UniqueFd directoryFd; // the working directory, held open for the whole run
    int directory = -1;   // its descriptor
    std::vector<std::filesystem::path> helpSearchPath;
    FileSystem& files; // every file operation of the run goes through it

    ShellState shell;
    HelpState help;
    DirectoryLock lock;
    InventoryFile inventory;
    ListState list;
    EntryState entry;
    PrintState print;

    int& ItemCount() { return inventory.ItemCount; }
};
