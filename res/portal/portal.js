// The demo portal. Inside the program it talks to it through
// window.external: each game opens in a tab of its own, the demo login and
// logout reach the program, and the login and a visit counter are kept in
// the program's profile. Outside the program a game simply opens in place.
(function () {
  var bridge = window.external && typeof window.external.getIntValue === "function" ? window.external : null;
  var demoUser = { id: "demo-1001", name: "演示玩家" };

  function gameAddress(relative) {
    return new URL(relative, document.baseURI).href;
  }

  function openGame(relative) {
    var address = gameAddress(relative);
    if (bridge) {
      bridge.OnOpenNewGame(address);
    } else {
      window.location.href = address;
    }
  }

  document.querySelectorAll(".game").forEach(function (card) {
    card.querySelector(".play").addEventListener("click", function () {
      openGame(card.dataset.game);
    });
  });

  var login = document.getElementById("login");
  var logout = document.getElementById("logout");
  var greeting = document.getElementById("greeting");

  function showUser(name) {
    greeting.textContent = name ? "欢迎您，" + name + "！" : "您还没有登录。";
    login.hidden = !!name;
    logout.hidden = !name;
  }

  if (!bridge) {
    login.hidden = true;
    greeting.textContent = "请在 Orvane 中打开本页以登录。";
    return;
  }

  // The login is kept in the program's profile, so it outlives a reload of
  // the page and a restart of the program; each load reports it again.
  function storedUser() {
    var id = bridge.getStringValue("demoUserId");
    return id ? { id: id, name: bridge.getStringValue("demoUserName") } : null;
  }
  function logIn(user) {
    // The program serves the demo user's picture and says where.
    bridge.OnLogin(user.id, user.name, bridge.getStringValue("demoAvatarUrl"));
    showUser(user.name);
  }

  login.addEventListener("click", function () {
    bridge.setStringValue("demoUserId", demoUser.id);
    bridge.setStringValue("demoUserName", demoUser.name);
    logIn(demoUser);
  });
  logout.addEventListener("click", function () {
    bridge.setStringValue("demoUserId", "");
    bridge.OnLogout();
    showUser(null);
  });
  var user = storedUser();
  if (user) {
    logIn(user);
  } else {
    showUser(null);
  }

  var visits = bridge.getIntValue("portalVisits") + 1;
  bridge.setIntValue("portalVisits", visits);
  document.getElementById("visits").textContent =
      "这是您第 " + visits + " 次来到游戏大厅（邀请码 " + bridge.getInviteCode() + "）";
})();
