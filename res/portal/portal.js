// The demo portal: each game opens in its own tab through the program's
// script interface, or right here when the page runs outside the program.
(function () {
  function gameAddress(relative) {
    return new URL(relative, document.baseURI).href;
  }

  function openGame(relative) {
    var address = gameAddress(relative);
    if (window.external && typeof window.external.OnOpenNewGame === "function") {
      window.external.OnOpenNewGame(address);
    } else {
      window.location.href = address;
    }
  }

  document.querySelectorAll(".game").forEach(function (card) {
    card.querySelector(".play").addEventListener("click", function () {
      openGame(card.dataset.game);
    });
  });
})();
