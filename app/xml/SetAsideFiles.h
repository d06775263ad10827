#pragma once
// CSetAsideFiles: the program's own files that could not be read whole and
// were set aside (a dated copy beside them, as a damaged database's) before
// anything was written in their place; those moved aside whole (too large to
// be read, or a folder in a file's place) for a new one; and those that
// could not be written. The user is told of each once, in words: the
// sentences wait here until the main window takes them, and a listener it
// puts in place hears of each new one, from whatever thread found it.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/CString.h"

class CSetAsideFiles {
public:
    // The process-wide holder, made on first use.
    static std::shared_ptr<CSetAsideFiles> GetInstance();
    // Puts another holder in place and returns the one it replaces (tests).
    static std::shared_ptr<CSetAsideFiles> ReplaceInstance(std::shared_ptr<CSetAsideFiles> files);

    // A file at path that did not read whole. keptPath: where its bytes were
    // kept (empty when no copy could be made: keepError, and the file is
    // then never written over). readBack: whether what stood before the
    // damage was read back, or nothing could be. A file already told of in
    // this run with the same copy is not told again.
    void Add(const CString& path, const CString& keptPath, int keepError, bool readBack);
    // A file moved aside whole to keptPath, a new one begun in its place:
    // full when it had reached its size limit, else a folder stood there.
    void AddMovedAside(const CString& path, const CString& keptPath, bool full);
    // A file that could not be written (error: the system's code); unread
    // when it could not be read either, and so is not written over. Told
    // once a run for each file.
    void AddUnwritten(const CString& path, int error, bool unread);

    // The sentences not yet told, in the order they came; taken, so each is
    // told once.
    std::vector<CString> Take();
    bool HasUntold() const;

    // Called after each Add (null: none). The caller makes sure it is gone
    // before what it calls.
    void SetListener(std::function<void()> listener);

private:
    // The sentence, unless its key was told in this run.
    void Tell(const std::string& key, const CString& sentence);

    mutable std::mutex m_lock;
    std::vector<CString> m_untold;
    std::set<std::string> m_told;
    std::function<void()> m_listener;
};

// The sentence for one such file.
CString SetAsideSentence(const CString& path, const CString& keptPath, int keepError, bool readBack);
CString MovedAsideSentence(const CString& path, const CString& keptPath, bool full);
CString UnwrittenSentence(const CString& path, int error, bool unread);
