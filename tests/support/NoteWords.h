#pragma once
// A long note of distinct words made at random for the run, and the search
// of the whole process for each of its words, as bytes and as the UTF-16 an
// edit box keeps. The note is kept masked and given in plain only in a
// self-wiping text, each word only masked, so the test keeps no plain copy
// that the search would find.
// Windows build only.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/crypto/SecretString.h"
#include "core/crypto/SecureZero.h"
#include "tests/support/ProcessMemory.h"

namespace zvtest {

class NoteWords {
public:
    static const int kWordLength = 9;

    // count words of kWordLength letters and digits, a space between them
    // and a line break after every wordsPerLine of them.
    explicit NoteWords(int count, int wordsPerLine = 12) : m_count(count)
    {
        CSecretString note;
        char* text = note.GetBufferSetLength(count * (kWordLength + 2));
        std::random_device random;
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        int at = 0;
        for (int w = 0; w < count; ++w) {
            if (w > 0) {
                if (w % wordsPerLine == 0)
                    text[at++] = '\r', text[at++] = '\n';
                else
                    text[at++] = ' ';
            }
            char* word = text + at;
            bool repeats = true;
            while (repeats) {
                for (int i = 0; i < kWordLength; ++i) word[i] = kLetters[random() % (sizeof kLetters - 1)];
                repeats = false;
                for (int offset : m_offsets) repeats = repeats || std::memcmp(text + offset, word, kWordLength) == 0;
            }
            m_offsets.push_back(at);
            at += kWordLength;
        }
        note.Truncate(at);
        m_mask.resize((size_t)at);
        m_masked.resize((size_t)at);
        for (int i = 0; i < at; ++i) {
            m_mask[(size_t)i] = (uint8_t)(random() % 255 + 1);
            m_masked[(size_t)i] = (uint8_t)(text[i] ^ m_mask[(size_t)i]);
        }
        for (int offset : m_offsets) {
            const char* word = note.c_str() + offset;
            m_secrets.emplace_back(word, (size_t)kWordLength);
            uint8_t wide[2 * kWordLength];
            for (int i = 0; i < kWordLength; ++i) {
                wide[2 * i] = (uint8_t)word[i];
                wide[2 * i + 1] = 0;
            }
            m_secrets.emplace_back(wide, sizeof wide);
            SecureZero(wide, sizeof wide);
        }
    }

    CSecretString Note() const
    {
        CSecretString note;
        char* text = note.GetBufferSetLength((int)m_masked.size());
        for (size_t i = 0; i < m_masked.size(); ++i) text[i] = (char)(m_masked[i] ^ m_mask[i]);
        return note;
    }
    int Count() const { return m_count; }
    // The note with word w replaced by a text and two others appended, as an
    // edit makes it.
    CSecretString Edited(int w, const char* replacement, const char* space, const CSecretString& appended) const
    {
        const CSecretString note = Note();
        CSecretString changed;
        const int before = m_offsets[(size_t)w];
        const int after = note.GetLength() - before - kWordLength;
        const int replaced = (int)std::strlen(replacement);
        const int spaced = (int)std::strlen(space);
        const int added = appended.GetLength();
        char* out = changed.GetBufferSetLength(before + replaced + after + spaced + added);
        std::memcpy(out, note.c_str(), (size_t)before);
        out += before;
        std::memcpy(out, replacement, (size_t)replaced);
        out += replaced;
        std::memcpy(out, note.c_str() + before + kWordLength, (size_t)after);
        out += after;
        std::memcpy(out, space, (size_t)spaced);
        std::memcpy(out + spaced, appended.c_str(), (size_t)added);
        return changed;
    }
    // Every copy of a word in the process: "word <n> [UTF-16] <where>";
    // words, when given, the number of words with a copy.
    std::vector<std::string> Found(int* words = nullptr) const
    {
        std::vector<std::string> found;
        const std::vector<std::vector<std::string>> each = FindEachInProcessMemory(m_secrets);
        if (words) *words = 0;
        for (size_t s = 0; s < each.size(); ++s) {
            if (words && s % 2 == 0 && (!each[s].empty() || !each[s + 1].empty())) ++*words;
            for (const std::string& where : each[s])
                found.push_back("word " + std::to_string(s / 2) + (s % 2 ? " UTF-16 " : " ") + where);
        }
        return found;
    }
    // How many of the words have a copy somewhere in the process.
    int CountFound() const
    {
        int words = 0;
        Found(&words);
        return words;
    }

private:
    int m_count;
    std::vector<uint8_t> m_masked;
    std::vector<uint8_t> m_mask;
    std::vector<int> m_offsets;
    std::vector<MaskedSecret> m_secrets;
};

}  // namespace zvtest
