// Handle table: ids count up from 0x1000 and are not reused while the process runs.
#include "platform/vcl/handles.h"

#include <unordered_map>

namespace {

struct Entry {
  HandleKind kind;
  void* object;
};

// Never destroyed: handles may be looked up and released by static destructors of any module.
std::unordered_map<uint32_t, Entry>& Table() {
  static auto* table = new std::unordered_map<uint32_t, Entry>;
  return *table;
}

uint32_t next_id = 0x1000;

}  // namespace

uint32_t AllocHandle(HandleKind kind, void* object) {
  auto& table = Table();
  do {
    ++next_id;
  } while (next_id == 0 || table.count(next_id) != 0);
  table[next_id] = Entry{kind, object};
  return next_id;
}

void* LookupHandle(HandleKind kind, uint32_t id) {
  auto& table = Table();
  auto it = table.find(id);
  if (it == table.end() || it->second.kind != kind) return nullptr;
  return it->second.object;
}

void FreeHandle(uint32_t id) { Table().erase(id); }
