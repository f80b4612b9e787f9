/*
 * Draws the leaderboard in two stages. OnEnable at once lists what this device knows, the record's
 * best and the social friends, and for a signed-in player then asks the server, whose answer
 * replaces those rows in ShowServerBoard. `asked_` numbers the asks and also moves on when the
 * panel is hidden, so a late answer is dropped. AddRow and AddHeading stack downwards through a
 * shared offset `y` and keep what they create in lists, from which Clear destroys it.
 */
#include "ui/leaderboard/LeaderboardPanel.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/Leaderboard.h"
#include "services/SocialController.h"
#include "services/RecordStore.h"
#include "services/PlayerAvatar.h"

namespace {

std::string MyName(const GameData* me) {
  return !me || me->UName.empty() || me->UName == "none" ? "You" : me->UName;
}

// Zero means no score on the level, and the callers use it as "no row". The first entry of the
// level with a positive score is taken.
int MyBest(const GameData* me, int level) {
  if (me)
    for (const UScores& s : me->Uscore)
      if (s.level == level && s.score > 0) return s.score;
  return 0;
}

using Entry = LeaderboardPanel::Entry;

// The stable sort keeps equal scores in the order they were added, and places simply count up:
// 500, 300, 300 become "1", "2", "3".
void SortAndNumber(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].place = std::to_string(i + 1);
}

}  // namespace

const GameData* LeaderboardPanel::Record() const { return store ? &store->data : nullptr; }

void LeaderboardPanel::OnEnable() {
  if (auto* own = GetComponent<render::Image>()) own->SetEnabled(false);
  // Drawn before the request, so the panel has content while waiting and keeps it if the request
  // fails.
  AddRows();
  if (!Record() || !RecordStore::IsSignedIn(*Record())) return;
  const unsigned ask = ++asked_;
  const int open = engine::PlayerPrefs::GetInt("OpenLevel");
  engine::Ref<LeaderboardPanel> self(this);
  sdk::FetchLevelLeaderboard(open).ContinueWithOnMainThread([self, ask, open](const engine::Task<sdk::LevelLeaderboard>& t) {
    LeaderboardPanel* m = self.get();
    // Hiding and showing again moves the number on twice: an answer to ask 1 then meets `asked_` 3
    // and is ignored, even though the panel is active.
    if (!m || ask != m->asked_ || !m->gameObject()->activeInHierarchy()) return;
    if (!t.IsCompletedSuccessfully()) {
      // The rows of this device stay: the record's best and the social network's friends.
      engine::Debug::Log("The leaderboard of level " + std::to_string(open) + " is not on show: " + t.Error());
      return;
    }
    m->ShowServerBoard(t.Result());
  });
}

void LeaderboardPanel::OnDisable() {
  engine::Debug::Log("Leadboard disable");
  ++asked_;
  transform().SetLocalPosition({0, -40, 0});
  Clear();
}

void LeaderboardPanel::Clear() {
  // Each row is tested because it may have been destroyed elsewhere already.
  for (const auto& row : playerIconsList)
    if (row) engine::Destroy(row->gameObject());
  playerIconsList.clear();
  for (const auto& h : headings_)
    if (h) engine::Destroy(h.get());
  headings_.clear();
}

void LeaderboardPanel::AddRows() {
  const int open = engine::PlayerPrefs::GetInt("OpenLevel");
  std::vector<Entry> entries;
  if (const int best = MyBest(Record(), open)) entries.push_back({"", MyName(Record()), best, PlayerAvatar::profilePic});
  for (const FriendPtr& f : SocialController::Friends)
    if (auto best = f->BestScore(open)) entries.push_back({"", f->name, *best, f->picture});
  SortAndNumber(entries);
  if (title) title->text = "Level " + std::to_string(open);
  if (emptyLabel) emptyLabel->text = entries.empty() ? "No scores on this level yet" : "";
  float y = 0;
  for (const Entry& e : entries) AddRow(e, y);
}

void LeaderboardPanel::ShowServerBoard(const sdk::LevelLeaderboard& board) {
  // The new rows start again at offset 0 and at the name "Row1", so the earlier ones must go
  // first.
  Clear();
  const std::string me = board.me ? board.me->uid : std::string();
  std::vector<Entry> top;
  bool meShown = false;
  for (const auto& e : board.top) {
    // Leaves the loop before `meShown` is touched, so the flag speaks just for rows that are
    // really shown.
    if (static_cast<int>(top.size()) == topRows) break;
    meShown = meShown || e.uid == me;
    top.push_back({std::to_string(e.place), e.uid == me ? MyName(Record()) : e.name, e.score,
                   e.uid == me ? PlayerAvatar::profilePic : nullptr});
  }
  // The player's own place, when it is below the rows shown.
  if (board.me && !meShown) top.push_back({std::to_string(board.me->place), MyName(Record()), board.me->score, PlayerAvatar::profilePic});

  // The server's friends (the player among them) and the social network's.
  std::vector<Entry> friends;
  bool meListed = false;
  for (const auto& e : board.friends) {
    // Without the empty test, a friend with an empty id would pass for the player when the server
    // sent no `me`.
    const bool mine = e.uid == me && !me.empty();
    meListed = meListed || mine;
    // The better of the two scores counts: 700 on the server and 900 in the record give 900.
    friends.push_back({"", mine ? MyName(Record()) : e.name, mine ? std::max<std::int64_t>(e.score, MyBest(Record(), board.level)) : e.score,
                       mine ? PlayerAvatar::profilePic : nullptr});
  }
  if (!meListed)
    if (const int best = MyBest(Record(), board.level)) friends.push_back({"", MyName(Record()), best, PlayerAvatar::profilePic});
  for (const FriendPtr& f : SocialController::Friends)
    if (auto best = f->BestScore(board.level)) friends.push_back({"", f->name, *best, f->picture});
  // Both sources are merged first, then sorted and cut, so the rows kept are the best of the whole
  // list.
  SortAndNumber(friends);
  if (static_cast<int>(friends.size()) > friendRows) friends.resize(friendRows);

  if (emptyLabel) emptyLabel->text = top.empty() && friends.empty() ? "No scores on this level yet" : "";
  // One offset runs through both sections. With the default sizes, a heading and four rows take 44
  // + 4 * 64 = 300, so "Friends" starts 300 down.
  float y = 0;
  if (!top.empty()) {
    AddHeading("Everyone", y);
    for (const Entry& e : top) AddRow(e, y);
  }
  if (!friends.empty()) {
    AddHeading("Friends", y);
    for (const Entry& e : friends) AddRow(e, y);
  }
}

void LeaderboardPanel::AddHeading(const std::string& text, float& y) {
  // `y` is left as it was, so the rows close up where the heading would have been.
  if (!headingPrefab) return;
  engine::GameObject* heading = engine::Instantiate(headingPrefab, &transform());
  if (!heading) return;
  if (auto* rect = heading->GetComponent<render::RectTransform>()) rect->SetAnchoredPosition({0, -y});
  if (auto* label = heading->GetComponent<render::Text>()) label->text = text;
  heading->SetName(text);  // each found by its own path
  headings_.emplace_back(heading);
  y += headingHeight;
}

void LeaderboardPanel::AddRow(const Entry& entry, float& y) {
  if (!playerIconPrefab) return;
  engine::GameObject* rowObject = engine::Instantiate(playerIconPrefab, &transform());
  auto* row = rowObject ? rowObject->GetComponent<LeaderboardRow>() : nullptr;
  if (!row) return;
  // The number comes from the list's size, so it runs on across both sections and the names stay
  // distinct.
  rowObject->SetName("Row" + std::to_string(playerIconsList.size() + 1));
  if (auto* rect = rowObject->GetComponent<render::RectTransform>()) rect->SetAnchoredPosition({0, -y});
  if (row->place) row->place->text = entry.place;
  if (row->playerName) row->playerName->text = entry.name;
  if (row->score) row->score->text = std::to_string(entry.score);
  if (row->icon) {
    row->icon->sprite = entry.picture;
    // An entry without a picture, such as another player from the server, gets its icon switched
    // off.
    row->icon->SetEnabled(entry.picture != nullptr);
  }
  playerIconsList.emplace_back(row);
  // `y` grows as a positive distance and is negated when placing: without headings the third row
  // sits at -128.
  y += rowHeight;
}
