#pragma once
// app/ owns the run: start-up, the title page and the main menu (MainMenu.h), the Esc
// trap's handler, the loop that enters one screen after another (Screen.h), the end of the
// run, and the object below that holds the whole program's state.
//
// The whole program's state, owned by one object that every screen receives: the PC
// (machine, screen, keyboard), the shell's globals, the data file and each subsystem's state.

#include "browse/ListState.h"
#include "entry/EntryState.h"
#include "help/HelpState.h"
#include "print/PrintState.h"
#include "store/DirectoryLock.h"
#include "store/InventoryFile.h"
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
    int directory = -1; // descriptor of the working directory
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

// Start-up: the screen, the locks, the names, the data file, the traps and the help text.
// Throws FileError or DirectoryInUse before anything is shown.
void StartUp(Tapolog& t);

// Start-up, the title page and the main menu, until the user quits.
void RunTapolog(Tapolog& t);
