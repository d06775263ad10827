#pragma once
// Folders compared by what they are, not by how their paths are spelled:
// "C:\users\ann\Documents", "c:\Users\Ann\documents\" and its short name
// are one folder, and so is a link to it. Portable.
#include "framework/CString.h"

// True when both paths name the same folder (or file). Where either is not
// there, their full spellings are compared, letter case and trailing
// separators aside.
bool IsSameFolder(const CString& first, const CString& second);

// True when ancestor is the folder itself or one of the folders it lies in,
// each level of the folder's path asked by what it is.
bool IsSameOrAbove(const CString& ancestor, const CString& folder);
