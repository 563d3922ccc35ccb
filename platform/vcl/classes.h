// TObject, TComponent (owner, component list, Name, Tag) and the string lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/vcl_types.h"

class BELMARIN_API TObject {
 public:
  virtual ~TObject();
  // The kind's name ("TPanel"); each kind answers its own.
  virtual const char* ClassName() const { return "TObject"; }
};

// Owns the components created with it as owner and releases them, last created first, when it is
// released. Components() lists them in creation order.
class BELMARIN_API TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
  // The owned component named `name` (letter case ignored), or null.
  TComponent* FindComponent(const std::string& name) const;
  // Moves the component to another owner (appended to its list).
  void ChangeOwner(TComponent* owner);

  // True while the layout loader builds the component (events that report changes stay quiet).
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  // Sets a property from a layout file. Returns false when the kind has no such property; throws
  // ELayoutError when the value does not fit it.
  virtual bool SetLayoutProperty(const std::string& name, const struct LayoutValue& value);
  // Assigns an event named in a layout; false when the kind has no such event, ELayoutError when
  // the handler does not fit it.
  virtual bool SetLayoutEvent(const std::string& name, const struct LayoutHandler& handler) {
    (void)name; (void)handler; return false;
  }
  // Called by the layout loader once every component of the layout exists and has its properties.
  virtual void Loaded() {}

 protected:
  // Releases the owned components now (a form does it before its widget goes).
  void DestroyComponents();

 private:
  void Remove(TComponent* c);
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::string name_;
  intptr_t tag_ = 0;
  bool loading_ = false;
};

// A list of texts with an optional object per entry, and a change notification.
class BELMARIN_API TStrings : public TObject {
 public:
  const char* ClassName() const override { return "TStrings"; }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int i) const { return items_.at(static_cast<size_t>(i)); }
  void SetStrings(int i, const std::string& s);
  int Add(const std::string& s);
  void Insert(int i, const std::string& s);
  void Delete(int i);
  void Clear();
  // Index of `s` (letter case ignored), or -1.
  int IndexOf(const std::string& s) const;
  // All lines joined with "\n" (each line followed by one).
  std::string Text() const;
  void SetText(const std::string& text);
  void Assign(const TStrings& other);
  // Sorts by text ignoring letter case.
  void Sort();
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  TNotifyEvent OnChange;

  // Replaces the content without notification (a control refreshing its copy).
  void SetQuietly(std::vector<std::string> items) { items_ = std::move(items); }
  const std::vector<std::string>& Items() const { return items_; }

 private:
  void Changed();
  std::vector<std::string> items_;
  int updating_ = 0;
};

class BELMARIN_API TStringList : public TStrings {
 public:
  const char* ClassName() const override { return "TStringList"; }
};

// Letter-case-blind comparison of two 8-bit texts (ASCII letters).
BELMARIN_API int CompareText(const std::string& a, const std::string& b);
