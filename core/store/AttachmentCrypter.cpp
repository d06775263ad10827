/*
 * Encrypts and decrypts attachment files with Blowfish in ECB mode over 8-byte blocks, and makes
 * new attachment key text. CAttachmentCrypter builds the key schedule and the stored file's path
 * once, at construction. EncryptFromFile and DecryptToFile both run through TransformFile, which
 * opens the source first, reads it in 4096-byte chunks and writes them into a CReplacingFile that
 * is committed only at the end. DecryptInto reads the same chunks and hands them to a caller's
 * callback instead. Plain text in the chunk buffers is wiped on every way out, and the key
 * schedule is wiped when the crypter goes.
 */
#include "core/store/AttachmentCrypter.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/crypto/PasswordGenerator.h"
#include "core/os/PathUtils.h"
#include "core/store/ReplacingFile.h"
#include "core/crypto/SecureZero.h"
#include "framework/CException.h"
#include "framework/CFile.h"

namespace {

// A multiple of 8, so every full chunk is whole blocks and only the last chunk of a file can need
// padding.
const size_t kChunkSize = 4096;
// The block routines take 16-bit lengths; longer buffers go in whole-block pieces.
const size_t kMaxPiece = 0xFFF8;

// Runs the cipher in place in pieces of at most kMaxPiece bytes. kMaxPiece is itself a multiple of
// 8, so every piece but the last is whole blocks: 100000 bytes go as 65528 and then 34472.
void CryptBlocks(const BlowfishContext* ctx, uint8_t* buffer, size_t length, bool encrypt)
{
    for (size_t done = 0; done < length;) {
        const size_t piece = length - done < kMaxPiece ? length - done : kMaxPiece;
        if (encrypt)
            BlowfishEncryptECB(ctx, buffer + done, buffer + done, static_cast<uint16_t>(piece));
        else
            BlowfishDecryptECB(ctx, buffer + done, buffer + done, static_cast<uint16_t>(piece));
        done += piece;
    }
}

// The OS error of a failed file operation, or -1 when the exception carries none, so a failure is
// never reported as 0.
int OsErrorOf(const CFileException& e) { return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1; }

}  // namespace

std::vector<uint8_t> BlowfishEncryptChunk(const BlowfishContext* ctx, const uint8_t* data, size_t& length)
{
    if (!data || length == 0 || length > SIZE_MAX - 7) {
        length = 0;
        return {};
    }
    // Rounds up to the next multiple of 8: 10 becomes 16 and 16 stays 16. The zeroed tail of out
    // is the padding.
    const size_t padded = (length + 7) & ~static_cast<size_t>(7);
    std::vector<uint8_t> out(padded, 0);
    std::memcpy(out.data(), data, length);
    CryptBlocks(ctx, out.data(), padded, true);
    length = padded;
    return out;
}

std::vector<uint8_t> BlowfishDecryptChunk(const BlowfishContext* ctx, const uint8_t* data, size_t length)
{
    std::vector<uint8_t> out(length, 0);
    // Only whole blocks are copied and decrypted: for 13 bytes, 8 are decrypted and the last 5
    // stay zero in out.
    const size_t whole = length & ~static_cast<size_t>(7);
    if (data && whole) {
        std::memcpy(out.data(), data, whole);
        CryptBlocks(ctx, out.data(), whole, false);
    }
    return out;
}

CString NewAttachmentKeyText()
{
    // One byte more than the key length, so the text is always terminated; the buffer is wiped
    // once the CString holds a copy.
    char buffer[kAttachmentKeyLength + 1] = {};
    GeneratePassword(kAttachmentKeyLength, 0x01 | 0x02 | 0x04 | 0x08, buffer);
    CString key(buffer);
    SecureZero(buffer, sizeof buffer);
    return key;
}

CAttachmentCrypter::CAttachmentCrypter(const CString& keyText, const CString& storedFileName,
                                       const CString& attachmentsFolder)
    : m_folder(attachmentsFolder)
{
    // Without a stored name m_path stays empty and every operation refuses. Without a key text the
    // context stays null, and only CopyFromStoredFile works.
    if (storedFileName.IsEmpty()) return;
    m_path = JoinPath(attachmentsFolder, storedFileName);
    if (keyText.IsEmpty()) return;
    m_context.reset(new BlowfishContext);
    BlowfishInitContext(m_context.get(), reinterpret_cast<const uint8_t*>(keyText.GetString()), keyText.GetLength());
}

CAttachmentCrypter::~CAttachmentCrypter()
{
    // The key schedule is as secret as the attachment key itself.
    if (m_context) SecureZero(m_context.get(), sizeof(BlowfishContext));
}

int CAttachmentCrypter::EncryptFromFile(const CString& sourcePath)
{
    if (!m_context || m_path.IsEmpty()) return -1;
    // The folder is made only when it is missing, and an error from making it is returned as is.
    if (!PathExists(m_folder)) {
        if (int error = CreateFolderPath(m_folder)) return error;
    }
    return TransformFile(sourcePath, m_path, true);
}

int CAttachmentCrypter::DecryptToFile(const CString& destinationPath)
{
    if (!m_context || m_path.IsEmpty()) return -1;
    return TransformFile(m_path, destinationPath, false);
}

int CAttachmentCrypter::DecryptInto(const std::function<int(const uint8_t* data, size_t size)>& write)
{
    if (!m_context || m_path.IsEmpty()) return -1;
    CFile source;
    CFileException openError;
    if (!source.Open(zvos::NativePath(m_path.Std()).c_str(),
                     CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &openError))
        return OsErrorOf(openError);
    uint8_t buffer[kChunkSize];
    std::vector<uint8_t> out;
    struct Wipe {
        uint8_t* b;
        std::vector<uint8_t>& o;
        ~Wipe()
        {
            SecureZero(b, kChunkSize);
            SecureZero(o.data(), o.size());
        }
    } wipe{buffer, out};
    try {
        for (;;) {
            const UINT got = source.Read(buffer, sizeof buffer);
            if (got == 0) break;
            // The previous chunk's plain text is wiped before out is replaced, so it does not
            // linger in memory the vector frees.
            SecureZero(out.data(), out.size());
            out = BlowfishDecryptChunk(m_context.get(), buffer, got);
            // The callback gets got bytes, so the output matches the stored file's length, padding
            // included.
            if (int error = write(out.data(), got)) return error;
            if (got < sizeof buffer) break;
        }
    } catch (const CFileException& e) {
        return OsErrorOf(e);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

int CAttachmentCrypter::TransformFile(const CString& sourcePath, const CString& destinationPath, bool encrypt)
{
    // The source first: a missing or locked source must not cost the old
    // destination anything.
    CFile source;
    CFileException openError;
    if (!source.Open(zvos::NativePath(sourcePath.Std()).c_str(),
                     CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &openError))
        return OsErrorOf(openError);
    // Nothing reaches destinationPath before Commit, which is the last step.
    CReplacingFile destination(destinationPath);
    if (int error = destination.Open()) return error;
    // The plain text passes through these buffers: wiped on every way out.
    uint8_t buffer[kChunkSize];
    std::vector<uint8_t> out;
    struct Wipe {
        uint8_t* b;
        std::vector<uint8_t>& o;
        ~Wipe()
        {
            SecureZero(b, kChunkSize);
            SecureZero(o.data(), o.size());
        }
    } wipe{buffer, out};
    try {
        for (;;) {
            std::memset(buffer, 0, sizeof buffer);
            const UINT got = source.Read(buffer, sizeof buffer);
            if (got == 0) break;
            SecureZero(out.data(), out.size());
            if (encrypt) {
                // The zeros after the data in the cleared buffer are the padding.
                size_t length = got;
                // For a 4100-byte source, the first chunk writes 4096 bytes and the second (4
                // bytes read) writes 8, so the stored file is 4104 bytes.
                out = BlowfishEncryptChunk(m_context.get(), buffer, length);
                destination.GetFile().Write(out.data(), static_cast<UINT>(length));
            } else {
                // Each chunk writes exactly got bytes, so the plain file has the stored file's
                // length, padding and all.
                out = BlowfishDecryptChunk(m_context.get(), buffer, got);
                destination.GetFile().Write(out.data(), got);
            }
            if (got < sizeof buffer) break;
        }
        // Closed inside the try, so a close failure is caught and returned and Commit never runs.
        source.Close();
    } catch (const CFileException& e) {
        return OsErrorOf(e);  // the destination's destructor drops the new version
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return destination.Commit();
}

int CAttachmentCrypter::CopyFromStoredFile(const CString& storedFileName)
{
    // With no path of its own or no name given, nothing is copied and 0 is returned; otherwise the
    // result is 1 when the copy succeeded.
    if (m_path.IsEmpty() || storedFileName.IsEmpty()) return 0;
    return zvos::CopyFileOverwrite(JoinPath(m_folder, storedFileName).Std(), m_path.Std()) ? 1 : 0;
}
