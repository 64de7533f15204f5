#pragma once

#include <optional>
#include <string>

class CBrowserDialogBase;

// What a page needs of the window that shows it: its tab, and the games
// its script asks for. Every call names the page it is about; the host
// ignores pages it does not list.
class IBrowserHost {
 public:
  // The page started a navigation: its tab reads "加载中...".
  virtual void SetPageLoading(CBrowserDialogBase* page) = 0;
  // A document of the page completed: its tab text is cleared ...
  virtual void ClearPageTabText(CBrowserDialogBase* page) = 0;
  // ... and then becomes that document's title.
  virtual void SetPageTitle(CBrowserDialogBase* page, const std::string& title) = 0;
  // A page's script asked for the game at this address.
  virtual void OpenGame(const std::string& key) = 0;
  // The page's document entered its own full screen (an element's
  // requestFullscreen), or left it; entering answers whether the page may
  // (only the page shown may).
  virtual bool OnPageFullScreen(CBrowserDialogBase* page, bool fullScreen) = 0;
  // The user asked for the page from outside the program (a click on one
  // of its notifications): the program comes up with the page shown.
  virtual void ShowPage(CBrowserDialogBase* page) = 0;

 protected:
  ~IBrowserHost() = default;
};

// What a page's script reports of the user.
class ILoginHost {
 public:
  // A login (null strings stay null) ...
  virtual void OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                           const std::optional<std::string>& avatarUrl) = 0;
  // ... or a logout.
  virtual void OnUserLogout() = 0;

 protected:
  ~ILoginHost() = default;
};
