/*
 * Runs a clearing of the engine's cache or cookies behind a busy notice. The notice's first
 * callback starts the asynchronous work and calls done once the answer is stored; the second reads
 * that answer and tells the user. The two share one heap record that starts out as a failure.
 */
#include "WebDataClearing.h"

#include <memory>
#include <optional>

#include "CacheCleaner.h"
#include "MessageBox.h"

CWebDataClearing::CWebDataClearing(GtkWindow* owner, WebKitWebsiteDataManager* data)
    : m_owner(owner), m_data(data), m_notice(owner) {}

// The body runs before the members are destroyed, so m_cancel and m_notice still exist while the
// cancellation is signalled.
CWebDataClearing::~CWebDataClearing() { g_cancellable_cancel(m_cancel.get()); }

// Each clearing reports into a record of its own, which outlives the
// object: the engine may answer after the program has ended.
void CWebDataClearing::ClearCache() {
  auto freed = std::make_shared<std::optional<uint64_t>>();
  m_notice.Show(
      "清除缓存中...",
      [this, freed](std::function<void()> done) {
        CacheCleaner::ClearUrlCache(m_data, m_cancel.get(), [freed, done](std::optional<uint64_t> total) {
          *freed = total;
          done();
        });
      },
      [this, freed] {
        // Only an empty optional means failure; a total of 0 is a success and gets its size shown.
        if (!*freed) return MessageBox::Inform(m_owner, "清除缓存失败！", MessageBox::Icon::Error);
        MessageBox::Inform(m_owner, CacheCleaner::FormatFreedSize(**freed), MessageBox::Icon::Warning);
      });
}

void CWebDataClearing::ClearCookies() {
  auto cleared = std::make_shared<bool>(false);
  m_notice.Show(
      "清除Cookie中...",
      [this, cleared](std::function<void()> done) {
        CacheCleaner::ClearCookies(m_data, m_cancel.get(), [cleared, done](bool ok) {
          *cleared = ok;
          done();
        });
      },
      [this, cleared] {
        if (!*cleared) return MessageBox::Inform(m_owner, "清除Cookie失败！", MessageBox::Icon::Error);
        MessageBox::Inform(m_owner, "清除Cookie完成！", MessageBox::Icon::Warning);
      });
}
