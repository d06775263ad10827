/*
 * Implements the process-wide event log: one shared instance made lazily over the default
 * events-log path, events held in a vector under a recursive lock, and each event of the run
 * handed to a serializer that writes the file. Open batches (counted in m_batchDepth) hold back
 * the writing until the outermost one ends. Save writes the serializer's document and then loads
 * the file again when the serializer reports it was read again.
 */
#include "app/history/LogEvents.h"

#include "app/history/LogEventsSerializer.h"
#include "app/services/UserFilePaths.h"
#include "core/os/ProcessWide.h"

namespace {

// The log over the preference manager's events-log path (its slot is asked
// while this one is locked, never the other way round).
CProcessWide<CLogEvents>& InstanceSlot()
{
    // The factory runs only when the slot first needs a log.
    static CProcessWide<CLogEvents> slot([] { return std::make_shared<CLogEvents>(DefaultEventsLogPath()); });
    return slot;
}

}  // namespace

std::shared_ptr<CLogEvents> CLogEvents::GetInstance() { return InstanceSlot().Get(); }

std::shared_ptr<CLogEvents> CLogEvents::ReplaceInstance(std::shared_ptr<CLogEvents> log)
{
    return InstanceSlot().Replace(std::move(log));
}

// A maxFileBytes of 0 picks CXmlFileDocument::kMaxFileBytes; 4096 would cap the file at 4096
// bytes.
CLogEvents::CLogEvents(const CString& path, uint64_t maxFileBytes)
    : m_serializer(std::make_shared<CLogEventsSerializer>(
          path, kDaysToKeep, maxFileBytes ? maxFileBytes : CXmlFileDocument::kMaxFileBytes))
{}

void CLogEvents::Save()
{
    m_serializer->SaveDocument();
    if (m_serializer->TakeFileReadAgain()) m_serializer->Load(*this);
}

CLogEvents::~CLogEvents() = default;

void CLogEvents::Add(std::shared_ptr<CLogEvent> event)
{
    if (!event) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_events.push_back(event);
    // Events read from the file (isNew 0) are only kept in memory, never written again here.
    if (event->IsNew()) {
        m_serializer->Write(event);
        if (m_batchDepth == 0) Save();
    }
}

void CLogEvents::AddEvent(const CString& name, const CString& action, const CString& userName,
                          const CString& description, const CString& oldValue, const CString& newValue)
{
    auto param = std::make_shared<CLogEventParam>(1);
    param->SetName(name).SetAction(action).SetUserName(userName);
    param->SetDescription(description).SetOldValue(oldValue).SetNewValue(newValue);
    Add(std::make_shared<CLogEvent>(param));
}

void CLogEvents::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_serializer->Clear();
    m_events.clear();
    Save();
}

void CLogEvents::BeginBatch()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ++m_batchDepth;
}

void CLogEvents::EndBatch()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Nested batches count down: at depth 2 the first EndBatch leaves 1 and saves nothing, the
    // second reaches 0 and saves. An EndBatch at depth 0 does nothing.
    if (m_batchDepth > 0 && --m_batchDepth == 0 && m_serializer->HasUnsavedChanges()) Save();
}

void CLogEvents::Load()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_serializer->Load(*this);
}

void CLogEvents::SaveAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_serializer->WriteAll(m_events);
    Save();
}

std::vector<std::shared_ptr<CLogEvent>> CLogEvents::GetEvents() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A copy, so callers can go through it without holding the lock.
    return m_events;
}

int CLogEvents::GetCount() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return (int)m_events.size();
}
