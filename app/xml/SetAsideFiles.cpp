#include "app/xml/SetAsideFiles.h"

#include "core/os/ProcessWide.h"

namespace {

CProcessWide<CSetAsideFiles>& InstanceSlot()
{
    static CProcessWide<CSetAsideFiles> slot([] { return std::make_shared<CSetAsideFiles>(); });
    return slot;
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

void CSetAsideFiles::Add(const CString& path, const CString& keptPath, int keepError, bool readBack)
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Read again (a user's file reopened) with its copy in place: told.
        const std::string key = path.Std() + '\n' + keptPath.Std();
        if (!keptPath.IsEmpty() && !m_told.insert(key).second) return;
        m_untold.push_back(SetAsideSentence(path, keptPath, keepError, readBack));
        listener = m_listener;
    }
    if (listener) listener();
}

std::vector<CString> CSetAsideFiles::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<CString> taken;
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
