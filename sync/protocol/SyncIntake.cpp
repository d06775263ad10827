/*
 * Bounds what a peer announces before its password check: once Open is called every file is
 * admitted, and before that each batch's counts must stay within bound and the host's reserve must
 * agree.
 */
#include "sync/protocol/SyncIntake.h"

bool CSyncIntake::Admit(SyncBatch batch, int64_t size)
{
    if (m_open) return true;
    return Within(batch, size) && (!m_reserve || m_reserve(size));
}

bool CSyncIntake::Within(SyncBatch batch, int64_t size)
{
    switch (batch) {
    case SyncBatch::kDatabase:
        // The database batch carries the one file.
        if (++m_databaseFiles > 1) return false;
        m_databaseBytes = size;
        return true;
    case SyncBatch::kAttachments:
        // For example, a 1 MiB database allows 4112 attachment files totalling 136 MiB.
        if (++m_files > MaxAttachmentFiles()) return false;
        m_bytes += size;
        return m_bytes <= MaxAttachmentBytes();
    case SyncBatch::kIcons:
        // Icons come after the check only.
        return false;
    }
    return false;
}
