#include "mainwindow/locking/ProgramClipboard.h"

#include <cstring>

namespace {

const char kExchangeHeader[] = "Zorvikan Zkv File -v3.0";
const char kExportHeader[] = "Zorvikan Export File";

bool Begins(const char* text, size_t size, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text && size >= length && std::strncmp(text, prefix, length) == 0;
}

}  // namespace

void CProgramClipboard::NoteCopied(uint32_t sequence)
{
    m_clean = false;
    m_sequence = sequence;
    m_retryDue = false;
}

void CProgramClipboard::NoteClearBusy(uint32_t sequence)
{
    // A second busy try keeps the first one's mark: a change between them
    // is a newer copy too.
    if (m_retryDue) return;
    m_retryDue = true;
    m_busySequence = sequence;
}

bool CProgramClipboard::ShouldClear(const char* text, size_t size, uint32_t sequence) const
{
    if (!text) return false;
    // Changed while a clearing waited for the clipboard: a newer copy.
    if (m_retryDue && sequence != m_busySequence) return false;
    return IsOurCopy(sequence) || Begins(text, size, kExchangeHeader) || Begins(text, size, kExportHeader);
}

bool CProgramClipboard::IsProgramText(const char* text, size_t size, uint32_t sequence) const
{
    if (!text) return false;
    return IsOurCopy(sequence) || Begins(text, size, kExchangeHeader);
}
