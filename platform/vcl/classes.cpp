// TComponent ownership and the string lists.
#include "platform/vcl/classes.h"

#include <algorithm>
#include <cctype>

#include "platform/vcl/layout_value.h"

// Keeps the tree of owned components and the text lists that report their changes. A component
// stands in its owner's list from construction until its destructor or ChangeOwner takes it out,
// so deleting an owner deletes the tree below it. In the lists, the editing methods change items_
// first and then go through Changed, which stays silent while an update block is open.
TObject::~TObject() = default;

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Each owned component's destructor calls back into Remove, so this has to run while components_
  // still exists.
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    delete last;  // its destructor removes it from the list
  }
}

void TComponent::Remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

// With a null owner no list holds the component any more, and the caller must delete it.
void TComponent::ChangeOwner(TComponent* owner) {
  if (owner_) owner_->Remove(this);
  owner_ = owner;
  if (owner_) owner_->components_.push_back(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (CompareText(c->name_, name) == 0) return c;
  return nullptr;
}

bool TComponent::SetLayoutProperty(const std::string& name, const LayoutValue& value) {
  if (name == "Tag") {
    SetTag(value.Int());
    return true;
  }
  return false;
}

// Compares byte by byte in upper case; "ab" against "ABC" matches on two letters, then the shorter
// text sorts first, giving -1.
int CompareText(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::toupper(static_cast<unsigned char>(a[i]));
    int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void TStrings::SetStrings(int i, const std::string& s) {
  items_.at(static_cast<size_t>(i)) = s;
  Changed();
}

int TStrings::Add(const std::string& s) {
  items_.push_back(s);
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int i, const std::string& s) {
  if (i < 0 || i > Count()) throw Exception("List index out of bounds");
  items_.insert(items_.begin() + i, s);
  Changed();
}

void TStrings::Delete(int i) {
  if (i < 0 || i >= Count()) throw Exception("List index out of bounds");
  items_.erase(items_.begin() + i);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareText(items_[static_cast<size_t>(i)], s) == 0) return i;
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (const std::string& s : items_) out += s + "\n";
  return out;
}

// Accepts "\n" and "\r\n" line ends: "a\r\nb\n" gives "a" and "b". A final line end adds no empty
// entry, but an empty line between two others is kept.
void TStrings::SetText(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  items_ = std::move(lines);
  Changed();
}

void TStrings::Assign(const TStrings& other) {
  items_ = other.items_;
  Changed();
}

void TStrings::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  Changed();
}

// Blocks nest, and only the outermost end notifies, whether or not anything changed. A surplus
// call does nothing.
void TStrings::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Changed();
}

void TStrings::Changed() {
  if (updating_ == 0 && OnChange) OnChange(this);
}
