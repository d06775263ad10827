#pragma once
// What lets the program act on a file of its own that it reads back beside a
// user's database (a cut's file, a paste's note): for a user with a
// password, a seal under the master key, which no other program can make;
// for every user, the file reached where its name says, never through a
// link, since the system would act on whatever the link leads to.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/crypto/Blowfish.h"
#include "core/os/HeldFolder.h"
#include "framework/CString.h"

constexpr size_t kCutSealSize = 8;

// The seal of some bytes: a Blowfish CBC-MAC (zero IV) of their length as
// eight big-endian bytes, then the bytes, the last block padded with zeros,
// under a key of its own: the master key's encryption of "ZvCutSe1ZvCutSe2".
class CutSealer {
public:
    explicit CutSealer(const BlowfishContext& masterKey);
    ~CutSealer();
    CutSealer(const CutSealer&) = delete;
    CutSealer& operator=(const CutSealer&) = delete;
    void Seal(const uint8_t* data, size_t size, uint8_t seal[kCutSealSize]) const;
    bool Matches(const uint8_t* data, size_t size, const uint8_t* seal) const;

private:
    BlowfishContext m_key;
};

// A folder below parent, resolved once and held (HeldFolder.h): whether it
// is reached directly (it is no link), and each file in it opened and acted
// on only when it is the folder's own (for many files at once).
class DirectFolder {
public:
    DirectFolder(const CString& parent, const CString& name);
    bool IsDirect() const { return m_folder.IsOpen(); }
    const CString& Path() const { return m_path; }
    // The file of that name is in the folder, itself reached directly.
    bool HoldsDirectly(const CString& name) const { return m_folder.HoldsFile(name.Std()); }
    // The folder, to open its files through.
    const zvos::HeldFolder& Held() const { return m_folder; }

private:
    CString m_path;
    zvos::HeldFolder m_folder;
};

// Whether folder\name is there and reached directly: neither it nor
// anything below the folder on its way is a link (the folder itself may
// lie anywhere).
bool IsReachedDirectly(const CString& folder, const CString& name);
// The same for a path, below its own folder.
bool IsReachedDirectly(const CString& path);
