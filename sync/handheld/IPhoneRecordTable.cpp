/*
 * Keeps record entries grouped by record id, each group in insertion order, with m_count equal to
 * the number of entries held across all groups.
 */
#include "sync/handheld/IPhoneRecordTable.h"

#include <algorithm>

void CiPhoneRecordTable::Add(std::shared_ptr<CiPhoneRecord> entry)
{
    if (!entry) return;
    m_byId[entry->id].push_back(std::move(entry));
    ++m_count;
}

std::shared_ptr<CiPhoneRecord> CiPhoneRecordTable::Find(int32_t id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() || it->second.empty() ? nullptr : it->second.front();
}

void CiPhoneRecordTable::RemoveById(int32_t id)
{
    auto it = m_byId.find(id);
    if (it == m_byId.end()) return;
    // The whole group goes, so the count drops by the group's size and still equals the entries
    // held.
    m_count -= static_cast<int>(it->second.size());
    m_byId.erase(it);
}

void CiPhoneRecordTable::ChangeId(int32_t from, int32_t to)
{
    auto it = m_byId.find(from);
    if (it == m_byId.end() || from == to) return;
    std::vector<std::shared_ptr<CiPhoneRecord>> entries = std::move(it->second);
    m_byId.erase(it);
    for (auto& entry : entries) entry->id = to;
    auto& moved = m_byId[to];
    // Entries already under the new id stay first, so Find still returns them. The count is
    // unchanged because entries only move.
    moved.insert(moved.end(), entries.begin(), entries.end());
}

std::vector<int32_t> CiPhoneRecordTable::GetIds() const
{
    std::vector<int32_t> ids;
    for (const auto& entry : m_byId) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}
