/*
 * Implements buffered binary reading and writing over a CFile. Storing collects bytes in m_buf and
 * writes them out when it fills, or on Flush, Close or destruction; loading refills m_buf from the
 * file and serves the typed readers from it. Numbers go through WriteLE/ReadLE at fixed
 * little-endian widths, and strings and counts use length prefixes that widen behind escape
 * values. Classes and objects share one index counter, so a repeat is written as a back-reference.
 * Storing maps pointers to indices in m_storeMap; loading keeps entries by index in m_loadArray,
 * and a failed object read voids the entries it added and deletes what it created.
 */
#include "framework/CArchive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_set>

#include "framework/CException.h"
#include "framework/CFile.h"
#include "framework/CList.h"

namespace {

const WORD wNullTag = 0;
// The new-class tag also has the class bit set (ReadTag derives 0x80007FFF from it), so ReadTag
// must test for it before the class-bit branch.
const WORD wNewClassTag = 0xFFFF;
// ReadTag moves this bit to bit 31, so short and long class references are both tested against
// dwBigClassTag: 0x8003 becomes 0x80000003, index 3.
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000u;
// An index of 0x7FFF or more does not fit beside the class bit, so this escape is written and the
// full 32-bit value follows.
const WORD wBigObjectTag = 0x7FFF;
// Above this the index would collide with the tag bits.
const DWORD nMaxMapCount = 0x3FFFFFFE;
// Class names are short identifiers; a longer one is not ours.
const WORD nMaxClassNameLength = 64;

// Takes out of the list and deletes the elements that are in made (those a
// failed read created), whatever the list's own class does with the rest.
void FreeListElements(CObList& list, const std::unordered_set<const CObject*>& made)
{
    // One pointer can appear in the list more than once, since a back-reference returns the same
    // object again; freed makes sure each object is deleted only once.
    std::unordered_set<const CObject*> freed;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // pos is copied before GetNext moves it to the next node, so removing the node at `at`
        // leaves the iteration valid.
        const POSITION at = pos;
        CObject* element = list.GetNext(pos);
        if (made.count(element)) {
            list.RemoveAt(at);
            if (freed.insert(element).second) delete element;
        }
    }
}

void ThrowArchive(int cause) { AfxThrowArchiveException(cause); }

}  // namespace

// The buffer is at least 128 bytes, and lpBuf is ignored. The count of uncaught exceptions is
// recorded so that the destructor can tell whether it runs during unwinding.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_bLoading((nMode & load) != 0), m_bFlushOnDelete((nMode & bNoFlushOnDelete) == 0),
      m_nUncaughtAtStart(std::uncaught_exceptions()), m_buf((size_t)std::max(nBufSize, 128))
{
    if (!pFile) AfxThrowInvalidArgException();
    // Slot 0 is a null entry, so index 0 (the null tag) never resolves to a class or object, and
    // each later slot's index equals the m_nMapCount value it was given, starting at 1.
    m_loadArray.push_back(LoadEntry{Kind::nullEntry, 0, nullptr});
}

CArchive::~CArchive()
{
    // The flush happens only when no exception thrown since construction is unwinding, so a failed
    // store is not written out half done.
    if (m_pFile && IsStoring() && m_bFlushOnDelete && std::uncaught_exceptions() == m_nUncaughtAtStart) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report; callers who need to know call Close.
        }
    }
    // A null m_pFile marks the archive as closed: Flush returns at once, and every read or write
    // then throws an invalid-argument exception.
    m_pFile = nullptr;
}

void CArchive::Close()
{
    if (!m_pFile) return;
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() { m_pFile = nullptr; }

// Storing writes the buffered bytes to the file. Loading seeks the file back over buffered bytes
// that were not consumed, so the file position matches what was read: with 4096 buffered and 100
// used, it seeks by -3996.
void CArchive::Flush()
{
    if (!m_pFile) return;
    if (IsStoring()) {
        if (m_cur) {
            const UINT n = (UINT)m_cur;
            // m_cur is reset before the write. If the write throws out of Close, the destructor's
            // later Flush then finds nothing left and does not write the same bytes again.
            m_cur = 0;
            m_pFile->Write(m_buf.data(), n);
        }
    } else if (m_lim > m_cur) {
        // Give back what was buffered but not used.
        m_pFile->Seek(-(LONGLONG)(m_lim - m_cur), CFile::current);
        m_cur = m_lim = 0;
    }
}

void CArchive::CheckLoading() const
{
    if (!m_pFile) AfxThrowInvalidArgException();
    if (!m_bLoading) ThrowArchive(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    if (!m_pFile) AfxThrowInvalidArgException();
    if (m_bLoading) ThrowArchive(CArchiveException::readOnly);
}

void CArchive::FillBuffer()
{
    m_cur = 0;
    // At the end of the file m_lim becomes 0, which Read takes as the end of the data.
    m_lim = m_pFile->Read(m_buf.data(), (UINT)m_buf.size());
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_cur == m_lim) {
            const UINT left = nMax - done;
            // When the buffer is empty and the rest of the request is at least a buffer's size,
            // the bytes go straight into the caller's memory. With a 4096-byte buffer a 10000-byte
            // read goes direct, while a 100-byte read refills the buffer. A short direct read
            // means the end of the data.
            if (left >= m_buf.size()) {
                // Large reads go straight to the file.
                const UINT n = m_pFile->Read(out + done, left);
                done += n;
                if (n < left) break;
                continue;
            }
            FillBuffer();
            if (m_lim == 0) break;
        }
        // Copies as much as both the request and the buffered data allow, then loops to refill.
        const size_t n = std::min<size_t>(nMax - done, m_lim - m_cur);
        std::memcpy(out + done, m_buf.data() + m_cur, n);
        m_cur += n;
        done += (UINT)n;
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        // The buffer is written out only when it is full, so small writes accumulate.
        if (m_cur == m_buf.size()) Flush();
        const size_t n = std::min<size_t>(nMax, m_buf.size() - m_cur);
        std::memcpy(m_buf.data() + m_cur, in, n);
        m_cur += n;
        in += n;
        nMax -= (UINT)n;
    }
}

template <typename T> void CArchive::WriteLE(T v, int nBytes)
{
    BYTE b[8];
    unsigned long long u = (unsigned long long)v;
    // Byte i holds bits 8i to 8i+7, so 0x1234 with nBytes 2 is written as 34 12. nBytes may be at
    // most 8, the size of b.
    for (int i = 0; i < nBytes; ++i) b[i] = (BYTE)(u >> (8 * i));
    Write(b, (UINT)nBytes);
}

template <typename T> T CArchive::ReadLE(int nBytes)
{
    BYTE b[8];
    ReadExact(b, (UINT)nBytes);
    unsigned long long u = 0;
    for (int i = 0; i < nBytes; ++i) u |= (unsigned long long)b[i] << (8 * i);
    return (T)u;
}

// Numbers.

CArchive& CArchive::operator<<(bool b)
{
    WriteLE<BYTE>(b ? 1 : 0, 1);
    return *this;
}
CArchive& CArchive::operator<<(char ch)
{
    WriteLE<BYTE>((BYTE)ch, 1);
    return *this;
}
CArchive& CArchive::operator<<(signed char ch)
{
    WriteLE<BYTE>((BYTE)ch, 1);
    return *this;
}
CArchive& CArchive::operator<<(unsigned char by)
{
    WriteLE<BYTE>(by, 1);
    return *this;
}
CArchive& CArchive::operator<<(short w)
{
    WriteLE<WORD>((WORD)w, 2);
    return *this;
}
CArchive& CArchive::operator<<(unsigned short w)
{
    WriteLE<WORD>(w, 2);
    return *this;
}
CArchive& CArchive::operator<<(int i)
{
    WriteLE<std::uint32_t>((std::uint32_t)i, 4);
    return *this;
}
CArchive& CArchive::operator<<(unsigned int u)
{
    WriteLE<std::uint32_t>(u, 4);
    return *this;
}
CArchive& CArchive::operator<<(long l)
{
    // long is 32 bits on Windows; the host's wider long must not change the format.
    if (l < INT32_MIN || l > INT32_MAX) ThrowArchive(CArchiveException::genericException);
    WriteLE<std::uint32_t>((std::uint32_t)l, 4);
    return *this;
}
CArchive& CArchive::operator<<(unsigned long dw)
{
    if (dw > UINT32_MAX) ThrowArchive(CArchiveException::genericException);
    WriteLE<std::uint32_t>((std::uint32_t)dw, 4);
    return *this;
}
CArchive& CArchive::operator<<(long long ll)
{
    WriteLE<std::uint64_t>((std::uint64_t)ll, 8);
    return *this;
}
CArchive& CArchive::operator<<(unsigned long long ull)
{
    WriteLE<std::uint64_t>(ull, 8);
    return *this;
}
CArchive& CArchive::operator<<(float f)
{
    // The float's bit pattern is copied unchanged, so NaN payloads and the sign of zero survive
    // the round trip.
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    WriteLE<std::uint32_t>(u, 4);
    return *this;
}
CArchive& CArchive::operator<<(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    WriteLE<std::uint64_t>(u, 8);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    b = ReadLE<BYTE>(1) != 0;
    return *this;
}
CArchive& CArchive::operator>>(char& ch)
{
    ch = (char)ReadLE<BYTE>(1);
    return *this;
}
CArchive& CArchive::operator>>(signed char& ch)
{
    ch = (signed char)ReadLE<BYTE>(1);
    return *this;
}
CArchive& CArchive::operator>>(unsigned char& by)
{
    by = ReadLE<BYTE>(1);
    return *this;
}
CArchive& CArchive::operator>>(short& w)
{
    w = (short)ReadLE<WORD>(2);
    return *this;
}
CArchive& CArchive::operator>>(unsigned short& w)
{
    w = ReadLE<WORD>(2);
    return *this;
}
CArchive& CArchive::operator>>(int& i)
{
    i = (int)ReadLE<std::uint32_t>(4);
    return *this;
}
CArchive& CArchive::operator>>(unsigned int& u)
{
    u = ReadLE<std::uint32_t>(4);
    return *this;
}
CArchive& CArchive::operator>>(long& l)
{
    // Going through int32_t sign-extends the value, so stored FF FF FF FF reads back as -1 even
    // where long has 64 bits.
    l = (long)(std::int32_t)ReadLE<std::uint32_t>(4);
    return *this;
}
CArchive& CArchive::operator>>(unsigned long& dw)
{
    dw = ReadLE<std::uint32_t>(4);
    return *this;
}
CArchive& CArchive::operator>>(long long& ll)
{
    ll = (long long)ReadLE<std::uint64_t>(8);
    return *this;
}
CArchive& CArchive::operator>>(unsigned long long& ull)
{
    ull = ReadLE<std::uint64_t>(8);
    return *this;
}
CArchive& CArchive::operator>>(float& f)
{
    const std::uint32_t u = ReadLE<std::uint32_t>(4);
    std::memcpy(&f, &u, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& d)
{
    const std::uint64_t u = ReadLE<std::uint64_t>(8);
    std::memcpy(&d, &u, 8);
    return *this;
}

// Strings.

CArchive& CArchive::operator<<(const CString& s)
{
    const size_t len = (size_t)s.GetLength();
    // 0xFF, 0xFFFE and 0xFFFF are escape values, so a length of 0xFFFE or more uses the 32-bit
    // form. A length of 300 is written as FF 2C 01.
    if (len < 0xFF) {
        WriteLE<BYTE>((BYTE)len, 1);
    } else if (len < 0xFFFE) {
        WriteLE<BYTE>(0xFF, 1);
        WriteLE<WORD>((WORD)len, 2);
    } else {
        WriteLE<BYTE>(0xFF, 1);
        WriteLE<WORD>(0xFFFF, 2);
        WriteLE<std::uint32_t>((std::uint32_t)len, 4);
    }
    // The characters are written as they are, with no terminating zero.
    Write(s.GetString(), (UINT)len);
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    bool wide = false;
    DWORD len = ReadLE<BYTE>(1);
    // Trace for FF FE FF 05: the 16-bit field 0xFFFE marks UTF-16, the next byte gives 5 units,
    // and 10 bytes follow. In either encoding a 16-bit 0xFFFF leads to the 32-bit length.
    if (len == 0xFF) {
        len = ReadLE<WORD>(2);
        if (len == 0xFFFE) {
            // UTF-16 marker; the length follows in the same encoding.
            wide = true;
            len = ReadLE<BYTE>(1);
            if (len == 0xFF) len = ReadLE<WORD>(2);
        }
        if (len == 0xFFFF) len = ReadLE<std::uint32_t>(4);
    }
    // A wide length counts UTF-16 units, so the byte count is twice that.
    const unsigned long long nBytes = wide ? 2ull * len : len;
    if (nBytes > (unsigned long long)INT_MAX) ThrowArchive(CArchiveException::genericException);

    std::string bytes;
    // The string grows by at most nReadChunk per step. A corrupt length of two billion on a short
    // file allocates only up to 64 KiB before ReadExact throws endOfFile.
    while (bytes.size() < nBytes) {
        const size_t n = std::min<size_t>((size_t)nBytes - bytes.size(), nReadChunk);
        const size_t at = bytes.size();
        bytes.resize(at + n);
        ReadExact(&bytes[at], (UINT)n);
    }
    if (!wide) {
        s = CString(std::move(bytes));
    } else {
        std::u16string units(len, u'\0');
        // Each unit is assembled from a little-endian byte pair.
        for (DWORD i = 0; i < len; ++i) units[i] = (char16_t)((BYTE)bytes[2 * i] | ((BYTE)bytes[2 * i + 1] << 8));
        s = ZvAnsiFromUtf16(units);
    }
    return *this;
}

// Counts.

DWORD CArchive::ReadCount()
{
    const WORD w = ReadLE<WORD>(2);
    if (w != 0xFFFF) return w;
    // 0xFFFF is an escape, so 70000 is stored as FF FF 70 11 01 00.
    return ReadLE<std::uint32_t>(4);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // DWORD_PTR may be wider than the 32 bits the format can hold.
    if ((unsigned long long)dwCount > 0xFFFFFFFFull) ThrowArchive(CArchiveException::genericException);
    if (dwCount < 0xFFFF) {
        WriteLE<WORD>((WORD)dwCount, 2);
    } else {
        WriteLE<WORD>(0xFFFF, 2);
        WriteLE<std::uint32_t>((std::uint32_t)dwCount, 4);
    }
}

// Objects and classes.

DWORD CArchive::NextIndex()
{
    // Indices stay at or below nMaxMapCount + 1, well clear of the class bit in bit 31.
    if (m_nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::bufferFull);
    return m_nMapCount++;
}

void CArchive::SetClassSchema(const CRuntimeClass* pClass, UINT nSchema) { m_storeSchema[pClass] = nSchema; }

UINT CArchive::StoreSchemaOf(const CRuntimeClass* pClass) const
{
    auto it = m_storeSchema.find(pClass);
    // A schema set with SetClassSchema wins over the class record. It is masked to 16 bits because
    // it is written as a WORD.
    return (it != m_storeSchema.end() ? it->second : pClass->m_wSchema) & 0xFFFFu;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (!pClassRef || !pClassRef->IsSerializable()) ThrowArchive(CArchiveException::badClass);
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        const DWORD index = it->second;
        // Index 5 is written as 0x8005; index 0x8000 as 7FFF then 0x80008000.
        if (index < wBigObjectTag) {
            WriteLE<WORD>((WORD)(wClassTag | index), 2);
        } else {
            WriteLE<WORD>(wBigObjectTag, 2);
            WriteLE<std::uint32_t>(dwBigClassTag | index, 4);
        }
        return;
    }
    const size_t nameLen = std::strlen(pClassRef->m_lpszClassName);
    WriteLE<WORD>(wNewClassTag, 2);
    WriteLE<WORD>((WORD)StoreSchemaOf(pClassRef), 2);
    WriteLE<WORD>((WORD)nameLen, 2);
    Write(pClassRef->m_lpszClassName, (UINT)nameLen);
    // The class takes its index only after its tag and name are written, matching ReadTag, which
    // appends the class entry after reading the name.
    m_storeMap[pClassRef] = NextIndex();
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        WriteLE<WORD>(wNullTag, 2);
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        const DWORD index = it->second;
        if (index < wBigObjectTag) {
            WriteLE<WORD>((WORD)index, 2);
        } else {
            WriteLE<WORD>(wBigObjectTag, 2);
            WriteLE<std::uint32_t>(index, 4);
        }
        return;
    }
    // The class tag comes first and may take an index; the object takes the next one. The loader
    // mirrors this: ReadTag appends the class entry, and ReadObjectImpl then appends the object
    // entry.
    WriteClass(pOb->GetRuntimeClass());
    // Mapped before its contents, so that it can refer to itself.
    m_storeMap[pOb] = NextIndex();
    // Serialize is not const, so constness is cast away to store through it.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadTag(const CRuntimeClass* pClassRefRequested, UINT* pSchema, CObject** ppOb,
                                       bool* pIsObjectRef, bool bRefAllowed)
{
    CheckLoading();
    *ppOb = nullptr;
    *pIsObjectRef = false;
    const WORD wTag = ReadLE<WORD>(2);
    DWORD obTag;
    if (wTag == wBigObjectTag)
        obTag = ReadLE<std::uint32_t>(4);
    else
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    const CRuntimeClass* pClass;
    UINT schema;
    if (wTag == wNewClassTag) {
        const WORD wSchema = ReadLE<WORD>(2);
        const WORD nLen = ReadLE<WORD>(2);
        // A length of 1 to 64 fits name together with its terminator.
        if (nLen == 0 || nLen > nMaxClassNameLength) ThrowArchive(CArchiveException::badClass);
        char name[nMaxClassNameLength + 1];
        ReadExact(name, nLen);
        name[nLen] = 0;
        // A zero byte inside the name makes strlen shorter than nLen, so such a name is rejected.
        if (std::strlen(name) != nLen) ThrowArchive(CArchiveException::badClass);
        pClass = CRuntimeClass::FromName(name);
        if (!pClass || !pClass->IsSerializable()) ThrowArchive(CArchiveException::badClass);
        // A class without VERSIONABLE_SCHEMA must match the stored schema exactly; a versionable
        // one accepts any schema, which Serialize sees through GetObjectSchema.
        if (!(pClass->m_wSchema & VERSIONABLE_SCHEMA) && wSchema != (pClass->m_wSchema & 0xFFFFu))
            ThrowArchive(CArchiveException::badSchema);
        schema = wSchema;
        // The class entry's slot in m_loadArray is the index the writer gave it, so the array size
        // and m_nMapCount advance together.
        if (m_nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::bufferFull);
        m_loadArray.push_back(LoadEntry{Kind::classEntry, schema, pClass});
        ++m_nMapCount;
    } else if (obTag & dwBigClassTag) {
        const DWORD index = obTag & ~dwBigClassTag;
        // Index 0 (the null slot), an index not yet read, and an object's slot are all rejected.
        if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].kind != Kind::classEntry)
            ThrowArchive(CArchiveException::badIndex);
        pClass = static_cast<const CRuntimeClass*>(m_loadArray[index].ptr);
        schema = m_loadArray[index].schema;
    } else {
        // A reference to an object read before, or no object.
        *pIsObjectRef = true;
        // The null tag yields no object, with *pIsObjectRef set to true.
        if (wTag == wNullTag) return nullptr;
        // The slots of objects voided after a failed read no longer hold objectEntry, so
        // references to them fail here.
        if (!bRefAllowed || obTag == 0 || obTag >= m_loadArray.size() || m_loadArray[obTag].kind != Kind::objectEntry)
            ThrowArchive(CArchiveException::badIndex);
        CObject* pOb = const_cast<CObject*>(static_cast<const CObject*>(m_loadArray[obTag].ptr));
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) ThrowArchive(CArchiveException::badClass);
        *ppOb = pOb;
        return nullptr;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) ThrowArchive(CArchiveException::badClass);
    if (pSchema) *pSchema = schema;
    return pClass;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema)
{
    CObject* pOb;
    bool isObjectRef;
    const CRuntimeClass* pClass = ReadTag(pClassRefRequested, pSchema, &pOb, &isObjectRef, false);
    // An object reference or a null tag, where a class is expected, is rejected.
    if (isObjectRef) ThrowArchive(CArchiveException::badIndex);
    return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectImpl(pClassRefRequested, false);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectImpl(pClassRefRequested, true);
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* pClassRefRequested, bool bNewOnly)
{
    UINT schema = 0;
    CObject* pRef;
    bool isObjectRef;
    const CRuntimeClass* pClass = ReadTag(pClassRefRequested, &schema, &pRef, &isObjectRef, !bNewOnly);
    if (isObjectRef) {
        // With bRefAllowed false, ReadTag has already thrown for real references, so only the null
        // tag gets here.
        if (bNewOnly) ThrowArchive(CArchiveException::badIndex);  // the null object
        return pRef;
    }
    // The depth limit bounds the recursion that objects nested inside objects cause.
    if (m_nDepth >= nMaxObjectDepth) ThrowArchive(CArchiveException::genericException);
    if (m_nMapCount > nMaxMapCount) ThrowArchive(CArchiveException::bufferFull);

    CObject* pOb = pClass->CreateObject();
    if (!pOb) ThrowArchive(CArchiveException::badClass);
    const size_t slot = m_loadArray.size();
    // If push_back throws, the new object would otherwise leak before anything refers to it.
    try {
        m_loadArray.push_back(LoadEntry{Kind::objectEntry, schema, pOb});
    } catch (...) {
        delete pOb;
        throw;
    }
    ++m_nMapCount;

    // Nested reads replace m_nObjectSchema, so the outer value is restored on both the success and
    // the failure path.
    const UINT outerSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    ++m_nDepth;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        m_nObjectSchema = outerSchema;
        // The half-read object goes, and with it whatever it read; nothing
        // may refer to them any more. A list does not own its elements: the
        // ones this read made are freed here.
        std::unordered_set<const CObject*> made;
        // made collects the objects created while this one was being read. pOb itself, at slot, is
        // deleted separately below.
        for (size_t i = slot + 1; i < m_loadArray.size(); ++i)
            if (m_loadArray[i].kind == Kind::objectEntry) made.insert(static_cast<const CObject*>(m_loadArray[i].ptr));
        for (size_t i = slot; i < m_loadArray.size(); ++i)
            if (m_loadArray[i].kind == Kind::objectEntry) m_loadArray[i] = LoadEntry{Kind::nullEntry, 0, nullptr};
        // The list's destructor does not delete its elements, so the ones this read created are
        // taken out and deleted first.
        if (pOb->IsKindOf(RUNTIME_CLASS(CObList))) FreeListElements(*static_cast<CObList*>(pOb), made);
        delete pOb;
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = outerSchema;
    return pOb;
}
