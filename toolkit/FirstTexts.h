#pragma once
// Under Wine each source of the system's text paths formats the text of its
// first trace once per process, traced or not, into a buffer of the thread
// that stays for the thread's life. Whatever a path is given first there
// stays readable: a record's note, if the record editor's notes box were the
// first box to break lines into words. At start-up, on the window thread,
// before any record is shown, every path a record's text takes is given a
// filler first: an edit box's layout on one line and over word-broken lines,
// and the measuring and drawing of text. Elsewhere it costs a moment and
// changes nothing.
void GiveTextPathsAFillerFirst();
