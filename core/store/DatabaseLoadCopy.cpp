// The copies a load owes before its file is written over: of a damaged
// file, and of an older version's file before its upgrade.
#include "core/os/FileSystemOs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptCopy.h"

void CDatabaseObj::PrepareLoadCopy(const CString& path)
{
    m_owedCopy.owed = true;
    m_owedCopy.source = path;
    if (m_loadDamage != 0) {
        m_owedCopy.stem = DamagedCopyStem();
    } else {
        m_owedCopy.stem = UpgradeCopyStem(m_formatVersion);
        m_owedCopy.ext = kUpgradeCopyExt;
    }
    if (m_readOnly) return;
    // Still under the load's mutex: these are the bytes that were read.
    if (zvos::ReadWholeFile(path.Std(), m_owedCopy.bytes) != 0) m_owedCopy.bytes.clear();
    KeepLoadCopy();
}

int CDatabaseObj::KeepLoadCopy()
{
    OwedCopy& copy = m_owedCopy;
    if (!copy.owed) return 0;
    if (copy.bytes.empty()) {
        // A file that is gone has nothing left to keep.
        if (!zvos::AccessExists(copy.source.Std())) {
            copy = OwedCopy();
            return 0;
        }
        if (zvos::ReadWholeFile(copy.source.Std(), copy.bytes) != 0) {
            copy.bytes.clear();
            return -1;
        }
    }
    const int result = KeepCopyBeside(copy.source, copy.stem, copy.ext, copy.bytes, m_loadCopyPath);
    if (result == 0) copy = OwedCopy();
    return result;
}
