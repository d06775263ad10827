/*
 * Collects the sentences that tell the user about program files found damaged, moved aside or left
 * unwritten, each at most once per run, in one process-wide holder. Add, AddMovedAside and
 * AddUnwritten each build a sentence and a key and pass them to Tell. Tell drops a key already
 * told, queues the sentence under m_lock and then calls the listener. Take empties the queue in
 * arrival order, while the keys stay remembered.
 */
#include "app/xml/SetAsideFiles.h"

#include "core/os/ProcessWide.h"

namespace {

// Never torn down: a file's owner that is itself torn down at exit (the
// process-wide log, the application's histories) may still write, fail and
// tell, whatever the order in which the statics go.
CProcessWide<CSetAsideFiles>& InstanceSlot()
{
    // A pointer made once and never deleted; the lambda is the factory that CProcessWide is given
    // for the holder.
    static CProcessWide<CSetAsideFiles>* slot =
        new CProcessWide<CSetAsideFiles>([] { return std::make_shared<CSetAsideFiles>(); });
    return *slot;
}

}  // namespace

std::shared_ptr<CSetAsideFiles> CSetAsideFiles::GetInstance() { return InstanceSlot().Get(); }

std::shared_ptr<CSetAsideFiles> CSetAsideFiles::ReplaceInstance(std::shared_ptr<CSetAsideFiles> files)
{
    return InstanceSlot().Replace(std::move(files));
}

CString SetAsideSentence(const CString& path, const CString& keptPath, int keepError, bool readBack)
{
    CString text;
    const char* read = readBack ? "What it held before the damage was read back" : "Nothing could be read from it";
    // With keptPath empty the sentence gives keepError instead of a copy's path, and says the file
    // will not be written over.
    if (!keptPath.IsEmpty()) {
        text.Format("The file \"%s\" is damaged. %s, and the file as it was is kept as \"%s\".", (LPCSTR)path, read,
                    (LPCSTR)keptPath);
    } else {
        text.Format("The file \"%s\" is damaged. %s. A copy of it could not be kept (error %d), so it will not be "
                    "written over.",
                    (LPCSTR)path, read, keepError);
    }
    return text;
}

CString MovedAsideSentence(const CString& path, const CString& keptPath, bool full)
{
    CString text;
    if (full)
        text.Format(
            "The file \"%s\" reached its size limit. It is kept as \"%s\", and a new one is begun in its place.",
            (LPCSTR)path, (LPCSTR)keptPath);
    else
        text.Format("A folder stood in the place of the file \"%s\". It is kept as \"%s\", and the file is begun "
                    "anew.",
                    (LPCSTR)path, (LPCSTR)keptPath);
    return text;
}

CString UnwrittenSentence(const CString& path, int error, bool unread)
{
    CString text;
    if (unread)
        text.Format("The file \"%s\" could not be read (error %d), so it is not written over: what the program "
                    "keeps in it from this run is not saved there until it can be read.",
                    (LPCSTR)path, error);
    else
        text.Format("The file \"%s\" could not be written (error %d): what the program keeps in it from this run is "
                    "not saved there until it can be.",
                    (LPCSTR)path, error);
    return text;
}

void CSetAsideFiles::Tell(const std::string& key, const CString& sentence)
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An empty key is never recorded, so such sentences are queued every time; insert's second
        // is false for a key already present.
        if (!key.empty() && !m_told.insert(key).second) return;
        m_untold.push_back(sentence);
        // The listener is copied under the lock and called only after it is released, so it may
        // call Take or HasUntold on the same non-recursive std::mutex without deadlock.
        listener = m_listener;
    }
    if (listener) listener();
}

// The key is the path and the copy's path together; a file with no copy gets the empty key and is
// told on every call.
void CSetAsideFiles::Add(const CString& path, const CString& keptPath, int keepError, bool readBack)
{
    // Read again (a user's file reopened) with its copy in place: told.
    Tell(keptPath.IsEmpty() ? std::string() : path.Std() + '\n' + keptPath.Std(),
         SetAsideSentence(path, keptPath, keepError, readBack));
}

void CSetAsideFiles::AddMovedAside(const CString& path, const CString& keptPath, bool full)
{
    // Keyed by both paths, so each new copy of the same file is told again.
    Tell(path.Std() + '\n' + keptPath.Std(), MovedAsideSentence(path, keptPath, full));
}

void CSetAsideFiles::AddUnwritten(const CString& path, int error, bool unread)
{
    // The fixed suffix keeps this key apart from the other kinds. The error code is not part of
    // it, so a later failure of the same file with another code is not told.
    Tell(path.Std() + "\nunwritten", UnwrittenSentence(path, error, unread));
}

std::vector<CString> CSetAsideFiles::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<CString> taken;
    // Swapping empties m_untold in one step under the lock. m_told is kept, so sentences already
    // taken are not queued again.
    taken.swap(m_untold);
    return taken;
}

bool CSetAsideFiles::HasUntold() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_untold.empty();
}

void CSetAsideFiles::SetListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_listener = std::move(listener);
}
