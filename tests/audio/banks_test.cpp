/*
 * Checks the sound-effect and music banks by reading back the events that a shared audio recorder
 * collects, so no sound has to be heard. The typed BankOwner tests run once per bank type and
 * cover how the owner makes a bank on demand, attaches it to the camera and carries it across
 * scene loads. The BanksTest cases cover binding, clip choice, looping, and volumes that travel
 * between the settings toggles, the in-memory record and its saved file. Most cases build their
 * banks directly on named objects, because those names come back as the source of the recorded
 * events.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/AudioBanks.h"
#include "audio/BankSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/sound/AudioSource.h"
#include "sdk/CloudTestSupport.h"
#include "services/RecordStore.h"

namespace quince::test {
namespace {
using engine::Camera;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using sound::AudioEvent;

class BanksTest : public CloudTest {
 protected:
  // The recorder is shared by the whole program, so events left by an earlier test would upset the
  // exact counts checked here.
  BanksTest() { sound::Audio::recorder().Clear(); }
  // Scenes registered by a test hold builders that capture that test's this, so they must not
  // outlive it.
  ~BanksTest() override { engine::SceneManager::ClearScenes(); }

  // The tag is what lets the camera be found as the main one. The position is away from the origin
  // so that a bank sitting on the camera can be told from one left at zero.
  static Camera* MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetLocalPosition({1, 2, -10});
    return go->AddComponent<Camera>();
  }
  static SoundBase* MakeSoundBank() { return GameObject::Create("SoundBase")->AddComponent<SoundBase>(); }
  static MusicBase* MakeMusicBank() { return GameObject::Create("Music")->AddComponent<MusicBase>(); }
  static RecordStore* MakeRecordHolder() { return GameObject::Create("FirebaseDB")->AddComponent<RecordStore>(); }

  // Returns a copied snapshot without the Stop events, so plays recorded later do not show up in a
  // vector already taken.
  static std::vector<AudioEvent> Plays() {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : sound::Audio::recorder().events())
      if (e.kind == AudioEvent::Kind::Play) out.push_back(e);
    return out;
  }
  // Reads the file anew on each call, so it shows what was really written and not what the record
  // holds in memory. An empty result means that no file was there to read.
  std::optional<GameData> SavedRecord() const {
    auto text = engine::ReadFile(dataDir / "myFile.txt");
    if (!text) return std::nullopt;
    return GameData::FromJson(*text);
  }
};

// ---- the owner, the same for both banks ----

template <class Bank>
class BankOwner : public BanksTest {
 protected:
  AudioBanks banks;
  // Goes through the owner's creating accessor, which makes the bank if there is none, while
  // Live() just looks and may give null. Tests that check for absence must use Live().
  Bank& Get() {
    if constexpr (std::is_same_v<Bank, SoundBase>) return banks.Sounds();
    else return banks.Music();
  }
  Bank* Live() const {
    if constexpr (std::is_same_v<Bank, SoundBase>) return banks.sounds();
    else return banks.music();
  }
};
using BankTypes = ::testing::Types<SoundBase, MusicBase>;
TYPED_TEST_SUITE(BankOwner, BankTypes);

// Members are reached through this-> because the fixture's base depends on the type parameter, and
// plain names would not be looked up there.
TYPED_TEST(BankOwner, RidesOnTheMainCameraAndIsKeptAcrossLoads) {
  EXPECT_EQ(this->Live(), nullptr);
  Camera* cam = this->MakeCamera();
  TypeParam* bank = &this->Get();
  EXPECT_EQ(this->Live(), bank);
  EXPECT_EQ(bank->transform().parent(), &cam->transform());
  // A zero local position together with the camera's world position shows that the bank moved to
  // its new parent and did not keep its old place in the world.
  EXPECT_EQ(bank->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(bank->transform().position(), cam->transform().position());
  ASSERT_NE(bank->source(), nullptr);
  EXPECT_FALSE(bank->source()->playOnAwake);

  // The bank is kept, its camera is not: the next scene has its own.
  engine::SceneManager::RegisterScene(1, "next", [] {});
  engine::SceneManager::LoadScene(1);
  this->StepFrames(1);
  EXPECT_EQ(&this->Get(), bank);
  EXPECT_EQ(bank->transform().parent(), nullptr);
  EXPECT_EQ(Camera::main(), nullptr);
}

TYPED_TEST(BankOwner, AnObjectWithAParentOrWithoutACameraStaysWhereItIs) {
  // No camera exists yet, so the bank stays at the root, but it must still be marked to survive
  // scene loads.
  TypeParam* lone = &this->Get();
  EXPECT_EQ(lone->transform().parent(), nullptr);
  EXPECT_TRUE(lone->gameObject()->persistent());

  this->MakeCamera();
  GameObject* holder = GameObject::Create("Holder");
  GameObject* child = GameObject::Create("Child", &holder->transform());
  // An offset other than zero would reveal Keep() moving the child to a camera or resetting its
  // position.
  child->transform().SetLocalPosition({3, 0, 0});
  audio_banks::Keep(*child->AddComponent<TypeParam>());
  EXPECT_EQ(child->transform().parent(), &holder->transform());
  EXPECT_EQ(child->transform().localPosition(), Vec3(3, 0, 0));
}

TYPED_TEST(BankOwner, OneBankUntilItGoesThenANewOneAlsoInTheFrameTheOldLeaves) {
  TypeParam* first = &this->Get();
  EXPECT_EQ(&this->Get(), first);
  this->StepFrames(1);
  EXPECT_EQ(engine::FindObjectsOfType<TypeParam>().size(), 1u);

  // Destroy takes effect later in the frame, so the old bank's memory is still in place while its
  // replacement is made. That makes comparing the two addresses below meaningful.
  engine::Destroy(first->gameObject());
  // Replaced in the same frame: the one on its way out is not handed out again.
  EXPECT_EQ(this->Live(), nullptr);
  TypeParam* second = &this->Get();
  EXPECT_NE(second, first);
  // Lets the pending destruction finish: the old bank's departure must not take the new one with
  // it or make the owner forget it.
  this->StepFrames(1);
  EXPECT_EQ(&this->Get(), second);
  EXPECT_TRUE(Ref<GameObject>(second->gameObject()));

  engine::DestroyImmediate(second->gameObject());
  EXPECT_EQ(this->Live(), nullptr);
  EXPECT_NE(&this->Get(), nullptr);
}

TYPED_TEST(BankOwner, EveryScenesBuilderGetsTheFirstScenesBank) {
  auto build = [this] {
    this->MakeCamera();
    this->Get();
  };
  engine::SceneManager::RegisterScene(0, "start", build);
  engine::SceneManager::RegisterScene(1, "menu", build);
  engine::SceneManager::LoadScene(0);
  this->StepFrames(1);
  TypeParam* live = this->Live();
  ASSERT_NE(live, nullptr);
  // A bare address could be reused by a new bank, whereas the Ref turns false once its object is
  // destroyed. Both checks together prove it is the same living bank.
  const Ref<TypeParam> handle(live);

  engine::SceneManager::LoadScene(1);
  this->StepFrames(2);
  EXPECT_TRUE(handle);
  EXPECT_EQ(this->Live(), live);
  EXPECT_EQ(engine::FindObjectsOfType<TypeParam>().size(), 1u);
}

// What plays a bank it does not own: handed the banks by its builder, shown or hidden; silent
// without them.
class Clicker : public engine::Behaviour, public BankUser {
 public:
  // The clip is named by a pointer to member, so the call can be written without having a bank to
  // read the clip from.
  void Click() const { PlaySound(&SoundBase::click); }
  void Star(int n) const { PlaySoundAt(&SoundBase::star, n); }
};

TEST_F(BanksTest, BoundUsersPlayOnTheHandedBanksAndUnboundOnesStaySilent) {
  AudioBanks banks;
  GameObject* root = GameObject::Create("Popups");
  GameObject* hidden = GameObject::Create("Hidden", &root->transform());
  // Hidden before binding, to show that BindBanks also reaches inactive objects below the root.
  hidden->SetActive(false);
  Clicker* inside = hidden->AddComponent<Clicker>();
  Clicker* outside = GameObject::Create("Elsewhere")->AddComponent<Clicker>();
  inside->Click();
  EXPECT_TRUE(Plays().empty());

  // The calls to Sounds() and Music() create the banks here. The Clicker named Elsewhere is not
  // under this root, so its click adds nothing: three calls follow, but two plays are expected.
  BindBanks(root, &banks.Sounds(), &banks.Music());
  EXPECT_EQ(inside->soundBank.get(), banks.sounds());
  EXPECT_EQ(inside->musicBank.get(), banks.music());
  inside->Click();
  inside->Star(1);
  outside->Click();
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "click");
  EXPECT_EQ(plays[1].clip, "star[1]");
  BindBanks(nullptr, banks.sounds(), banks.music());  // nothing to bind: nothing breaks
}

// ---- effects ----

TEST_F(BanksTest, EmptyFieldsGetTheSynthesisedClipsAndSceneSetOnesStay) {
  const auto mine = sound::AudioClip::Tone("my click", 500, 0.05f);
  SoundBase* bank = nullptr;
  {
    // Outside such a scope a bank has its clips as soon as MakeSoundBank returns. Here the fields
    // are set before the scope closes, and the checks after it find them kept and the empty ones
    // filled.
    engine::Engine::ConstructionScope scope;
    bank = MakeSoundBank();
    bank->click = mine;
    bank->drop = {mine};
  }
  EXPECT_EQ(bank->click, mine);
  EXPECT_EQ(bank->drop, std::vector<sound::AudioClipPtr>{mine});
  ASSERT_TRUE(bank->explosion);
  EXPECT_EQ(bank->explosion->name(), "explosion");
  ASSERT_GE(bank->complete.size(), 2u);
  EXPECT_EQ(bank->complete[1]->name(), "complete[1]");

  MusicBase* music = MakeMusicBank();
  ASSERT_EQ(music->music.size(), 2u);
  EXPECT_EQ(music->music[0]->name(), "music[0]");
}

TEST_F(BanksTest, TwoEffectsInOneFrameBothPlayAsOneShots) {
  SoundBase* bank = MakeSoundBank();
  bank->Play(bank->strippedExplosion);
  bank->PlayRandom(bank->destroy);
  bank->Play(bank->strippedExplosion);
  StepFrames(1);

  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "strippedExplosion");
  // The pick is random, so just the start of the name is compared: rfind with position 0 gives 0
  // exactly when the text begins with "destroy[".
  EXPECT_EQ(plays[1].clip.rfind("destroy[", 0), 0u) << plays[1].clip;
  EXPECT_EQ(plays[2].clip, "strippedExplosion");
  for (const AudioEvent& e : plays) {
    EXPECT_TRUE(e.oneShot);
    EXPECT_FALSE(e.loop);
    EXPECT_EQ(e.source, "SoundBase");
    EXPECT_EQ(e.time, plays[0].time);
  }
  // Nothing cut another short.
  for (const AudioEvent& e : sound::Audio::recorder().events()) EXPECT_NE(e.kind, AudioEvent::Kind::Stop);
}

TEST_F(BanksTest, WithSoundOffEffectsAreStillRequestedAtVolumeZero) {
  SoundBase* bank = MakeSoundBank();
  // Muting is plain volume zero, so a muted effect still counts as a play. A test for silence has
  // to look at the volume, not at the number of events.
  bank->source()->volume = 0;
  bank->Play(bank->click);
  bank->PlayAt(bank->star, 2);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].clip, "star[2]");
  for (const AudioEvent& e : plays) EXPECT_EQ(e.volume, 0.0f);
}

TEST_F(BanksTest, OneElementArraysAlwaysPlayItAndMissingClipsPlayNothing) {
  SoundBase* bank = MakeSoundBank();
  // The remaining clip keeps its own name, so index 0 of the shortened list is recorded as
  // "drop[1]".
  bank->drop = {bank->drop[1]};
  bank->destroy = {bank->destroy[0]};
  // Repeated so that a pick outside the single element would show up as a count below 20.
  for (int i = 0; i < 20; ++i) {
    bank->PlayRandom(bank->drop);
    bank->PlayRandom(bank->destroy);
  }
  EXPECT_EQ(sound::Audio::recorder().PlayCount("drop[1]"), 20);
  EXPECT_EQ(sound::Audio::recorder().PlayCount("destroy[0]"), 20);

  sound::Audio::recorder().Clear();
  // An empty list, an index past the end, a negative index and a null clip must each be ignored
  // without an event.
  bank->PlayRandom({});
  bank->PlayAt(bank->star, 3);  // a fourth star has no chime
  bank->PlayAt(bank->star, -1);
  bank->Play(nullptr);
  EXPECT_TRUE(Plays().empty());
}

TEST_F(BanksTest, RandomPicksReachEveryElementAndLeaveTheGameRandomAlone) {
  SoundBase* bank = MakeSoundBank();
  const auto before = engine::Random::state();
  // Enough draws to make a missed clip practically impossible: with four equally likely clips, one
  // stays unplayed with a chance of 0.75^200, about 1e-25. The unchanged state shows that the
  // picks do not draw from the game's seeded sequence.
  for (int i = 0; i < 200; ++i) bank->PlayRandom(bank->drop);
  EXPECT_EQ(engine::Random::state(), before);
  for (std::size_t i = 0; i < bank->drop.size(); ++i)
    EXPECT_GT(sound::Audio::recorder().PlayCount(bank->drop[i]->name()), 0) << i;
}

// ---- music ----

TEST_F(BanksTest, MusicStopsThenLoopsTheChosenTune) {
  MusicBase* bank = MakeMusicBank();
  bank->PlayMusic(0);
  bank->PlayMusic(1);
  const auto& events = sound::Audio::recorder().events();
  // Two calls give three events, since the first finds nothing to stop. The matching voice below
  // ties the Stop to the first tune.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(events[0].clip, "music[0]");
  EXPECT_TRUE(events[0].loop);
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::Stop);
  EXPECT_EQ(events[1].voice, events[0].voice);
  EXPECT_EQ(events[2].clip, "music[1]");
  EXPECT_TRUE(events[2].loop);
  EXPECT_EQ(events[2].source, "Music");
  StepSeconds(30);  // longer than the tune: a loop keeps going
  EXPECT_TRUE(bank->source()->isPlaying());

  // With two tunes, index 2 is one past the end. The running tune is stopped all the same, so a
  // bad index ends in silence and a log line.
  bank->PlayMusic(2);
  EXPECT_FALSE(bank->source()->isPlaying());
  EXPECT_TRUE(LogContains("There is no music 2"));
}

// ---- volumes from the record ----

TEST_F(BanksTest, RestoredVolumesComeFromTheRecord) {
  struct Case {
    const char* text;
    float volume;
    bool error;
  };
  // Numbers out of range are clamped quietly, 7 to 1 and -1 to 0. Text that is not wholly a
  // number, such as "1x", and also "nan", gives full volume and an error.
  const Case cases[] = {{"0", 0, false},   {"1", 1, false}, {"0.5", 0.5f, false}, {"7", 1, false},
                        {"-1", 0, false},  {"abc", 1, true}, {"", 1, true},       {"1x", 1, true},
                        {"nan", 1, true}};
  SoundBase* fx = MakeSoundBank();
  MusicBase* music = MakeMusicBank();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // Clears the log so that an error from the previous case is not counted for this one.
    engine::Debug::Clear();
    GameData record;
    record.USound = c.text;
    record.UMusic = c.text;
    fx->RestoreVolume(record);
    music->RestoreVolume(record);
    // The sources carry over between cases, so "abc" coming after "-1" starts from volume 0 and
    // must be actively raised to 1.
    EXPECT_FLOAT_EQ(fx->source()->volume, c.volume);
    EXPECT_FLOAT_EQ(music->source()->volume, c.volume);
    EXPECT_EQ(LogContains("is not a volume"), c.error);
  }
}

TEST_F(BanksTest, ARecordWithSoundOffStartsSilentForEffectsOnly) {
  RecordStore* db = MakeRecordHolder();
  // The music field keeps its default, which restores to full volume.
  db->data.USound = "0";
  SoundBase* fx = MakeSoundBank();
  MusicBase* music = MakeMusicBank();
  fx->RestoreVolume(db->data);
  music->RestoreVolume(db->data);
  fx->Play(fx->cash);
  music->PlayMusic(0);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].volume, 0.0f);
  EXPECT_EQ(plays[1].volume, 1.0f);
}

// ---- the settings toggles ----

TEST_F(BanksTest, TogglesFlipTheMarkerSetTheVolumeAndSaveTheRecord) {
  RecordStore* db = MakeRecordHolder();
  SoundBase* fx = MakeSoundBank();
  MusicBase* music = MakeMusicBank();
  // The markers show the "off" state.
  GameObject* soundOff = GameObject::Create("SoundOff");
  GameObject* musicOff = GameObject::Create("MusicOff");
  // Marker and flag must start in agreement: sound is on with its marker hidden, while the music
  // marker stays visible as created and its flag is false.
  soundOff->SetActive(false);
  bool soundFlag = true, musicFlag = false;

  // Sound on (marker hidden) → off.
  SoundBase::ToggleSound(fx, soundOff, soundFlag, db);
  EXPECT_FLOAT_EQ(fx->source()->volume, 0);
  EXPECT_FALSE(soundFlag);
  EXPECT_TRUE(soundOff->activeSelf());
  EXPECT_EQ(db->data.USound, "0");
  // Stops the test here if no file was written, because the next line dereferences the result.
  ASSERT_TRUE(SavedRecord());
  EXPECT_EQ(SavedRecord()->USound, "0");

  // Music off (marker shown) → on, then off again.
  music->source()->volume = 0;
  MusicBase::ToggleMusic(music, musicOff, musicFlag, db);
  EXPECT_FLOAT_EQ(music->source()->volume, 1);
  EXPECT_TRUE(musicFlag);
  EXPECT_FALSE(musicOff->activeSelf());
  EXPECT_EQ(SavedRecord()->UMusic, "1");

  MusicBase::ToggleMusic(music, musicOff, musicFlag, db);
  EXPECT_FLOAT_EQ(music->source()->volume, 0);
  EXPECT_FALSE(musicFlag);
  EXPECT_TRUE(musicOff->activeSelf());
  EXPECT_EQ(db->data.UMusic, "0");
  EXPECT_EQ(SavedRecord()->UMusic, "0");
  EXPECT_EQ(SavedRecord()->USound, "0");  // the whole record is saved each time

  // Back on: the effects' source is the bank's, and the volume reaches what plays next.
  SoundBase::ToggleSound(fx, soundOff, soundFlag, db);
  fx->Play(fx->click);
  // Guards back(), which is undefined on an empty vector.
  ASSERT_FALSE(Plays().empty());
  EXPECT_EQ(Plays().back().volume, 1.0f);
  EXPECT_EQ(SavedRecord()->USound, "1");
}

TEST_F(BanksTest, ToggleOnATestRecordChangesItButDoesNotSave) {
  RecordStore* db = MakeRecordHolder();
  // The flag blocks the write to disk but not the change in memory, so the two checks at the end
  // differ on purpose.
  db->isTest = true;
  SoundBase* fx = MakeSoundBank();
  GameObject* soundOff = GameObject::Create("SoundOff");
  soundOff->SetActive(false);
  bool flag = true;
  SoundBase::ToggleSound(fx, soundOff, flag, db);
  EXPECT_EQ(db->data.USound, "0");
  EXPECT_FALSE(SavedRecord());
}

TEST_F(BanksTest, ToggleWithoutAMarkerChangesNothing) {
  RecordStore* db = MakeRecordHolder();
  SoundBase* fx = MakeSoundBank();
  bool flag = true;
  // The missing marker ends the toggle before any change: flag, volume, record and file all stay
  // as they were, and the log tells why.
  SoundBase::ToggleSound(fx, nullptr, flag, db);
  EXPECT_TRUE(flag);
  EXPECT_FLOAT_EQ(fx->source()->volume, 1);
  EXPECT_EQ(db->data.USound, "1");
  EXPECT_FALSE(SavedRecord());
  EXPECT_TRUE(LogContains("toggle has no \"off\" marker"));
}

TEST_F(BanksTest, ToggleWithoutARecordHolderOrWithoutABankDoesTheRest) {
  SoundBase* fx = MakeSoundBank();
  GameObject* soundOff = GameObject::Create("SoundOff");
  soundOff->SetActive(false);
  bool flag = true;
  // Without a record holder there is nowhere to store the choice, yet the volume, flag and marker
  // must still change.
  SoundBase::ToggleSound(fx, soundOff, flag, nullptr);
  EXPECT_FLOAT_EQ(fx->source()->volume, 0);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(soundOff->activeSelf());

  // A silent scene (no bank): the marker, the flag and the record still follow the button.
  RecordStore* db = MakeRecordHolder();
  // Left active as created, which means music is off, so the toggle below turns it on and saves
  // "1".
  GameObject* musicOff = GameObject::Create("MusicOff");
  bool musicFlag = false;
  MusicBase::ToggleMusic(nullptr, musicOff, musicFlag, db);
  EXPECT_TRUE(musicFlag);
  EXPECT_FALSE(musicOff->activeSelf());
  EXPECT_EQ(SavedRecord()->UMusic, "1");
}

}  // namespace
}  // namespace quince::test
