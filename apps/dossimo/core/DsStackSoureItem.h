// Several documents of one folder shown as one item: the pages of a scan or
// files stacked by hand. The files stay separate; only the item model and
// the library database group them. The stack answers most messages for its
// current member and passes some on to every member.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

class DsStackSoureItem : public DsSourceItem, public DsSourceItemPresent {
 public:
  // An empty stack with current index 0.
  static std::shared_ptr<DsStackSoureItem> make();
  DsStackSoureItem();  // use make()

  // ---- members ----
  template <class T>
    requires std::derived_from<T, DsSourceItem>
  void addItem(const std::shared_ptr<T>& item) {
    addMember(item);
  }
  void addItem(const DsDBItemPtr& item) override;
  // A member that can play is stopped first.
  void removeItem(const DsSourceItemPtr& item);
  std::vector<DsSourceItemPtr> itemList() const;
  std::size_t count() const;
  // Nothing when the index is not below the member count.
  DsSourceItemPtr itemAtIndex(int index) const;
  // The member the stack shows; nothing for an empty stack.
  DsSourceItemPtr currentItem() const;
  // Always names a member: a stored index beyond the members answers the
  // last one (the stored value itself is kept).
  int currentIndex() const override;
  void setCurrentIndex(int index) override;
  // Up: the last member goes to the front. Down: the first goes to the end.
  void parseStackUp();
  void parseStackDown();

  // ---- what the library database reads ----
  bool isStack() const override { return true; }
  DsDBItemList items() const override;

  // ---- passed to the current member ----
  std::string path() const override;
  std::string name() const override;
  void setName(const std::string& name) override;
  std::string displayName() const override;
  int level() const override;
  void setLevel(int level) override;
  bool isLock() const override;
  void setLock(bool locked) override;
  std::string createDate() const override;
  void setCreateDate(const std::string& date) override;
  std::string modifyDate() const override;
  void setModifyDate(const std::string& date) override;
  std::string comment() const override;
  void setComment(const std::string& comment) override;
  double size() const override;
  void setSize(double size) override;
  std::string documentType() const override;
  void setDocumentType(const std::string& type) override;
  std::string audioFile() const override;
  void setAudioFile(const std::string& file) override;
  bool hasAnno() const override;
  void setAnno(bool anno) override;
  // Every member takes its own flag.
  void parseAnnotation(const DsFolderAnnotations& answer) override;
  DsImagePtr thumbnail() const override;
  void emptyThumbnail() override;
  bool isPlaying() const override;
  bool canPlay() const override;
  void play() override;
  void stop() override;

  // ---- applied to every member ----
  void parseItemInfo() override;
  void parseThumbnailWithSize(DsSize size) override;
  void filteWithFmts(const std::vector<int>& fmts, const std::optional<std::string>& searchString) override;
  void setSelected(bool selected) override;
  void setPresentView(DsPresentView* view) override;
  void updateShowRect(DsRect rect) override;

  // ---- combined ----
  bool isHidden() const override;    // every member hidden (also with none)
  bool isSelected() const override;  // any member selected
  bool compareWithPath(const std::string& path) const override;
  DsSourceItemPtr fetchItemByPath(const std::string& path) override;
  // In member order; NO at the first member that fails (earlier ones are gone).
  bool removeContent(DsFileFailure* failure = nullptr) override;
  // Members that cannot come back leave the stack; always YES.
  bool moveBackFromPath(const std::string& folder) override;
  // New stacks of the members' copies or moves, in member order; members that
  // fail are left out, and nothing is answered when none succeeded.
  DsSourceItemPtr copy(const std::string& folder) override;
  DsSourceItemPtr cut(const std::string& folder) override;
  // Drops members whose files are gone and refreshes the others; answers
  // nothing (no member left), the single member, or the stack.
  using DsSourceItem::updateWithContent;
  DsSourceItemPtr updateWithContent(const DsListedPaths* listed) override;

 private:
  void addMember(DsSourceItemPtr item);
  template <class F>
  auto forCurrent(F&& f, decltype(f(std::declval<DsSourceItem&>())) otherwise) const;

  std::vector<DsSourceItemPtr> itemList_;
  int currentIndex_ = 0;
};
