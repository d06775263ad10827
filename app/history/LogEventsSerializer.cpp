#include "app/history/LogEventsSerializer.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "app/history/LogEvent.h"
#include "app/history/LogEvents.h"

namespace {

const char kRootName[] = "LogEvents";
// Bytes of the run's events made at a time when they are written.
const size_t kNewBytesPiece = 256u << 10;

std::string Utf16LeBytesOf(const std::u16string& text)
{
    std::string bytes;
    AppendUtf16LeBytes(bytes, text);
    return bytes;
}

}  // namespace

CLogEventsSerializer::CLogEventsSerializer(const CString& path, int64_t daysToKeep, uint64_t maxFileBytes)
    : m_doc(maxFileBytes), m_daysToKeep(daysToKeep)
{
    m_doc.OpenOrBeginGrowingDocument(path, kRootName);
}

CLogEventsSerializer::~CLogEventsSerializer()
{
    if (m_dirty) SaveDocument();
}

bool CLogEventsSerializer::IsExpired(const CLogEvent& event) const
{
    return IsExpired(event, CDateValue(CDateValue::kNow));
}

bool CLogEventsSerializer::IsExpired(const CLogEvent& event, const CDateValue& now) const
{
    return (int64_t)now.DaysAfter(event.GetDate()) > m_daysToKeep;
}

void CLogEventsSerializer::Write(const std::shared_ptr<CLogEvent>& event)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot() || !event) return;
    if (!event->IsNew()) {
        if (IsExpired(*event)) Remove(event);
        return;
    }
    if (event->IsWritten()) return;  // already among the run's events
    // An event of the run is only ever appended: its bytes are made when it
    // is written, with no element in the document to build and free.
    m_newEvents.push_back(event);
    event->SetWritten();
    m_dirty = true;
}

void CLogEventsSerializer::WriteAll(const std::vector<std::shared_ptr<CLogEvent>>& events)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot()) return;
    // One clock reading and one pass over the root's children, however many
    // events have expired.
    const CDateValue now(CDateValue::kNow);
    std::unordered_set<const CXmlNode*> expired;
    for (const auto& event : events) {
        if (!event) continue;
        if (event->IsNew()) {
            Write(event);
        } else if (IsExpired(*event, now)) {
            if (const CXmlNodePtr element = event->GetElement()) expired.insert(element.get());
            event->SetElement(nullptr);
        }
    }
    if (expired.empty()) return;
    if (m_doc.GetRoot()->RemoveChildrenIf([&expired](const CXmlNode& n) { return expired.count(&n) != 0; })) {
        m_dirty = true;
        m_bytesValid = false;
        ForgetFileBytes();
    }
}

void CLogEventsSerializer::AppendEventBytes(std::string& out, const CLogEvent& event)
{
    const CLogEventParam& param = event.GetParam();
    const CDateValue& date = param.m_date;
    const CDateValue& last = m_stampDate;
    if (m_stamp.IsEmpty() || date.wSecond != last.wSecond || date.wMinute != last.wMinute || date.wHour != last.wHour ||
        date.wDay != last.wDay || date.wMonth != last.wMonth || date.wYear != last.wYear) {
        m_stampDate = date;
        m_stamp = date.FormatTimestamp();
    }
    // As the element with one text element per non-empty field would be
    // written, in the file's field order.
    const std::pair<const char*, const CString*> fields[] = {
        {"Name", &param.m_name},
        {"Action", &param.m_action},
        {"Description", &param.m_description},
        {"Date", &m_stamp},
        {"UserName", &param.m_userName},
        {"UserID", &param.m_userID},
        {"NewValue", &param.m_newValue},
        {"OldValue", &param.m_oldValue},
        {"SystemName", &param.m_systemName},
    };
    // The element's own tags, as their bytes once.
    static const std::string open = Utf16LeBytesOf(u"<LogEvent>"), close = Utf16LeBytesOf(u"</LogEvent>"),
                             empty = Utf16LeBytesOf(u"<LogEvent/>");
    const size_t start = out.size();
    out += open;
    const size_t opened = out.size();
    for (const auto& field : fields) AppendTextElementBytes(out, field.first, *field.second);
    if (out.size() == opened) {
        out.resize(start);
        out += empty;
    } else {
        out += close;
    }
}

void CLogEventsSerializer::Remove(const std::shared_ptr<CLogEvent>& event)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot() || !event) return;
    // The event's own element, never another one of the same name.
    const CXmlNodePtr element = event->GetElement();
    if (element && m_doc.GetRoot()->RemoveChild(element.get())) {
        m_dirty = true;
        m_bytesValid = false;
        ForgetFileBytes();
    }
    event->SetElement(nullptr);
}

void CLogEventsSerializer::Clear()
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot()) return;
    m_doc.RemoveAllChildren(m_doc.GetRoot());
    m_dirty = true;
    m_eventBytes.clear();
    m_bytesCount = 0;
    m_bytesValid = true;
    m_newEvents.clear();
    m_newEventsInFile = 0;
    m_cleared = true;
    ForgetFileBytes();
}

void CLogEventsSerializer::ForgetFileBytes() { m_fileCurrent = false; }

void CLogEventsSerializer::Load(CLogEvents& log)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot()) return;
    // Events already read from the file keep their elements: read once only.
    std::unordered_set<const CXmlNode*> owned;
    for (const auto& event : log.GetEvents())
        if (CXmlNodePtr element = event->GetElement()) owned.insert(element.get());
    const std::vector<CXmlNodePtr> children = m_doc.GetRoot()->GetChildren();
    for (const CXmlNodePtr& child : children) {
        if (owned.count(child.get())) continue;
        if (std::shared_ptr<CLogEvent> event = ReadEvent(child)) log.Add(event);
    }
}

std::shared_ptr<CLogEvent> CLogEventsSerializer::ReadEvent(const CXmlNodePtr& element)
{
    if (!element || element->GetType() != CXmlNode::kElement || element->GetChildren().empty()) return nullptr;
    auto param = std::make_shared<CLogEventParam>(0);
    for (const CXmlNodePtr& child : element->GetChildren()) {
        const CString name = XmlText(child->GetName());
        const CString text = XmlText(child->GetText());
        if (child->GetType() != CXmlNode::kElement || name.IsEmpty() || text.IsEmpty()) continue;
        if (name == "Name")
            param->m_name = text;
        else if (name == "Action")
            param->m_action = text;
        else if (name == "Description")
            param->m_description = text;
        else if (name == "Date")
            param->m_date = CDateValue(text, CDateValue::kTimestamp);
        else if (name == "UserName")
            param->m_userName = text;
        else if (name == "UserID")
            param->m_userID = text;
        else if (name == "NewValue")
            param->m_newValue = text;
        else if (name == "OldValue")
            param->m_oldValue = text;
        // The computer the event happened on, not the one reading it.
        else if (name == "SystemName")
            param->m_systemName = text;
    }
    auto event = std::make_shared<CLogEvent>(param);
    event->SetElement(element);
    return event;
}

int CLogEventsSerializer::SaveDocument()
{
    if (m_doc.IsUnread() && m_doc.ReadAgain()) TookFileAgain();
    int result = WriteDocument();
    if (result == CXmlFileDocument::kErrorFileTooLarge) {
        result = CarryOnInNewFile();
        if (result == 0) result = WriteDocument();
        // Not even a new file takes the run's events, or the full one could
        // not be moved aside: they wait in memory, and the user is told.
        if (result != 0) m_doc.TellUnwritten(result);
    }
    if (result == 0) m_cleared = false;
    return result;
}

bool CLogEventsSerializer::TakeFileReadAgain()
{
    const bool read = m_readAgain;
    m_readAgain = false;
    return read;
}

void CLogEventsSerializer::TookFileAgain()
{
    if (m_cleared) m_doc.RemoveAllChildren(m_doc.GetRoot());
    m_eventBytes.clear();
    m_bytesCount = 0;
    m_bytesValid = false;
    m_newEventsInFile = 0;
    m_fileCurrent = !m_cleared && m_doc.KnowsFileEnd();
    m_dirty = true;
    m_readAgain = !m_cleared;
}

int CLogEventsSerializer::CarryOnInNewFile()
{
    const int moved = m_doc.CarryOnInNewFile();
    if (moved != 0) return moved;
    // The file kept beside holds the events read from it and those of the
    // run it took; the new one begins with the rest.
    m_eventBytes.clear();
    m_bytesCount = 0;
    m_bytesValid = true;
    m_newEvents.erase(m_newEvents.begin(), m_newEvents.begin() + (std::ptrdiff_t)m_newEventsInFile);
    m_newEventsInFile = 0;
    m_fileCurrent = false;
    return 0;
}

int CLogEventsSerializer::WriteDocument()
{
    const CXmlNodePtr& root = m_doc.GetRoot();
    int result;
    if (m_doc.HasDocument() && root) {
        // While no event left the file, only the run's events it does not
        // hold yet are written, at its end.
        if (m_fileCurrent && (result = AppendNewBytes()) == 0) {
            m_dirty = false;
            return 0;
        }
        // After a removal the kept bytes of the file's events are made
        // again, once, in one pass; the run's events follow them.
        const std::vector<CXmlNodePtr>& children = root->GetChildren();
        if (!m_bytesValid || m_bytesCount != children.size()) {
            m_eventBytes.clear();
            for (const CXmlNodePtr& child : children) AppendXmlBytes(m_eventBytes, *child);
            m_bytesCount = children.size();
            m_bytesValid = true;
        }
        size_t next = 0;
        std::string piece;
        result = m_doc.SaveDocument({&m_eventBytes}, [&]() { return NextNewBytes(piece, next); });
        m_fileCurrent = result == 0;
        if (result == 0) m_newEventsInFile = m_newEvents.size();
    } else {
        result = m_doc.SaveDocument();
    }
    if (result == 0) m_dirty = false;
    return result;
}

int CLogEventsSerializer::AppendNewBytes()
{
    if (!m_doc.KnowsFileEnd()) return -1;
    size_t next = m_newEventsInFile;
    std::string piece;
    const int result = m_doc.AppendRootChildren([&]() { return NextNewBytes(piece, next); });
    if (result == 0) m_newEventsInFile = m_newEvents.size();
    return result;
}

const std::string* CLogEventsSerializer::NextNewBytes(std::string& piece, size_t& next)
{
    if (next >= m_newEvents.size()) return nullptr;
    piece.clear();
    while (next < m_newEvents.size() && piece.size() < kNewBytesPiece) AppendEventBytes(piece, *m_newEvents[next++]);
    return &piece;
}
