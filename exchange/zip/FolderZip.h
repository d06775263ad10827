#pragma once
// Packing an exchange folder (a folder named "*.zkv" holding the exchange
// file of the same name and a sub-folder "Files" with attachment files) into
// one zip archive beside it, for e-mail. Windows build only.
#include "core/os/HeldFolder.h"
#include "framework/CString.h"

// Writes name + ".zip" in folder from the exchange folder name there: the
// folder entry "Files", each plain file of the "Files" sub-folder as
// "Files/<name>" in the order the file system lists them, and the exchange
// file last under its own name. Every file is read and the archive written
// through the held folder, never through a link: an archive already there
// is replaced when it is the folder's own file, and a link there or in the
// exchange folder fails the archive. False, and no archive left behind,
// when any part could not be written.
bool ZipExportFolderIn(const zvos::HeldFolder& folder, const CString& name);
// The same for the exchange folder at a path the user chose.
bool ZipExportFolder(const CString& folder);
