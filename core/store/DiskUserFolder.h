#pragma once
// A user's folder on a removable disk the program was started from is the
// disk's word, which may have come from another machine: the folder and its
// database are used only when they are the disk's own, reached from the
// disk's data root without a link (a link there could lead to this
// computer's owner's folder, whose database the program would then read and
// save and back up onto the disk). On a fixed disk the folder is the user's
// own choice, used as it is.
#include "framework/CString.h"

class CUserItem;

// Empty when the user's folder may be used; else why it is not, with its
// path, to be said before anything of it is opened.
CString DescribeStrangersUserFolder(CUserItem* user);
