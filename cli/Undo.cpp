/*
 * Exchanges the data file with its backup in one step, after checks that each end in an exception
 * while both names still stand as they were. The checks and the exchange use the directory and
 * name where the data file really is. A flush that fails afterwards becomes a warning, because the
 * names have already changed.
 */
#include "cli/Undo.h"

#include "platform/Errors.h"
#include "store/InventoryFile.h"
#include "store/RewriteWithout.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

UndoneChange UndoLastChange(FileSystem& files, int directory) {
    InventoryFile inventory(files, directory);
    if (!inventory.OpenForReading())
        throw DataFileRefused(std::string("there is no ") + DefaultDataFileName +
                              " here: nothing to undo");
    struct stat data;
    // Read from the open descriptor, so size and inode belong to the file that was opened, even if
    // its name is given to another meanwhile.
    if (files.FStat(inventory.Descriptor(), &data) != 0)
        throw FileError(inventory.ShownName(), "examine", errno);
    const int at = inventory.RealDirectory();
    const std::string& name = inventory.RealName();
    struct stat backup;
    if (files.StatAt(at, BackupFileName, &backup) != 0) {
        if (errno == ENOENT)
            throw DataFileRefused(std::string("there is no ") + BackupFileName + " beside " + name +
                                  ": nothing to undo");
        throw FileError(BackupFileName, "examine", errno);
    }
    if (!S_ISREG(backup.st_mode))
        throw DataFileRefused(NotRegularFileMessage(BackupFileName, backup) +
                              ": nothing was undone");
    // The same device and inode mean one file under two names: exchanging them would change
    // nothing and still count as an undo. It is tested ahead of the hard link check so that this
    // case gets its own explanation.
    if (backup.st_dev == data.st_dev && backup.st_ino == data.st_ino)
        throw DataFileRefused(std::string(BackupFileName) + " is " + name +
                              " itself (a second name left by a deletion or an import cut " +
                              "short): there is nothing to bring back");
    if (HasOtherNames(files, at, name, data))
        throw DataFileRefused(name + " has other names (hard links), which would stay with " +
                              BackupFileName + ": nothing was undone");

    if (files.ExchangeAt(at, name.c_str(), BackupFileName) != 0) {
        if (errno == EINVAL || errno == ENOSYS)
            throw DataFileRefused("this file system cannot exchange " + name + " and " +
                                  BackupFileName + " in one step: nothing was undone");
        throw FileError(name + " and " + BackupFileName, "exchange", errno);
    }
    UndoneChange undone;
    undone.dataFileName = inventory.DataFileName;
    undone.realDirectory = inventory.RealDirectoryName();
    // Both sizes were taken before the exchange, so the former backup's size now counts the data
    // file and the former data file's size counts the backup.
    undone.broughtBack = InventoryFile::CountRecords(backup.st_size);
    undone.putAside = InventoryFile::CountRecords(data.st_size);
    // Some file systems cannot flush a directory (EINVAL): there is nothing to wait for.
    if (files.FSync(at) != 0 && errno != EINVAL)
        undone.warnings.push_back(FileError(undone.realDirectory, "flush", errno).what() +
                                  std::string(" (the names are exchanged)"));
    inventory.Close();
    return undone;
}
