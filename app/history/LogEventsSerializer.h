#pragma once
// CLogEventsSerializer: the event log's file "EventsLog.xml". The file is
// read into its document once; events of the run are appended to it, events
// read from it are pruned once they are older than the days to keep, and the
// document is written back whenever the log changes.
//
// The bytes of the events already written are kept, and while no event has
// left the file since it was last written (or read) a save writes only the
// new events' bytes, at the file's end (zvfile::WriteBeforeTail): one more
// event costs its own bytes, however long the log. The document holds the events
// read from the file; the run's events, which are only ever appended, are
// kept as the events alone, their bytes made as they are written, a piece at
// a time into the same memory (an import's batch of events would otherwise
// hold as many bytes again as the events, in memory touched for the first
// time). The document is therefore changed through this class only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/xml/XmlFileDocument.h"
#include "core/values/DateValue.h"

class CLogEvent;
class CLogEvents;

class CLogEventsSerializer {
public:
    // Reads the file at path, or begins a new document with an empty
    // "LogEvents" root. maxFileBytes: the file's size limit (a smaller one
    // for tests), past which the log carries on in a new file.
    CLogEventsSerializer(const CString& path, int64_t daysToKeep,
                         uint64_t maxFileBytes = CXmlFileDocument::kMaxFileBytes);
    // Writes the document when changes were not yet written.
    virtual ~CLogEventsSerializer();

    // An event read from the file: its element goes when it has expired. An
    // event of this run: a "LogEvent" element's bytes are appended for it,
    // once.
    virtual void Write(const std::shared_ptr<CLogEvent>& event);
    // Write for each of the events, in one pass: the expired ones leave the
    // document together.
    void WriteAll(const std::vector<std::shared_ptr<CLogEvent>>& events);
    // Removes the event's own element from the document.
    virtual void Remove(const std::shared_ptr<CLogEvent>& event);
    // Drops every event from the document.
    virtual void Clear();
    // Every element under the root that no event of the log owns yet becomes
    // an event (IsNew 0) added to the log.
    virtual void Load(CLogEvents& log);

    // Writes the document to the file. 0 or the system's error code; the
    // document stays, and a failed write is tried again at the next save.
    // A file that could not be read when it was opened is read again first,
    // and the run's events follow its own; a file that reaches its size
    // limit is kept beside as it is and the log carries on in a new one.
    int SaveDocument();
    // Whether a save read the file again since the last call: its events
    // are then to be loaded (Load).
    bool TakeFileReadAgain();
    bool HasUnsavedChanges() const { return m_dirty; }

    // More than the days to keep between the event's date and now.
    bool IsExpired(const CLogEvent& event) const;

private:
    bool IsExpired(const CLogEvent& event, const CDateValue& now) const;
    void AppendEventBytes(std::string& out, const CLogEvent& event);
    std::shared_ptr<CLogEvent> ReadEvent(const CXmlNodePtr& element);
    // An event left the document: the file is written whole at the next save.
    void ForgetFileBytes();
    // The document, written whole or the run's new events appended.
    int WriteDocument();
    // The document now holds the file, read again: the run's events are all
    // still to be written after its own (and a clear of this run empties it).
    void TookFileAgain();
    // The file is full: kept beside, and the run's events it lacks begin a
    // new one.
    int CarryOnInNewFile();
    // The run's events the file does not hold yet, at its end (see
    // CXmlFileDocument::AppendRootChildren).
    int AppendNewBytes();
    // The bytes of the run's events from the next one, about a piece's
    // worth, made in piece (the same memory each time); null after the last.
    const std::string* NextNewBytes(std::string& piece, size_t& next);

    CXmlFileDocument m_doc;
    int64_t m_daysToKeep;
    bool m_dirty = false;
    // The file's bytes of the root's first m_bytesCount children; valid only
    // while no child was removed since they were made.
    std::string m_eventBytes;
    size_t m_bytesCount = 0;
    bool m_bytesValid = false;
    // The run's events, whose bytes follow the root's children.
    std::vector<std::shared_ptr<CLogEvent>> m_newEvents;
    // The last event's date and its text: the events of an import share
    // their second.
    CDateValue m_stampDate;
    CString m_stamp;
    // The file holds the root's children (as read or written) and the first
    // m_newEventsInFile of the run's events.
    bool m_fileCurrent = true;
    size_t m_newEventsInFile = 0;
    // The log was cleared in this run and not yet written so.
    bool m_cleared = false;
    bool m_readAgain = false;
};
