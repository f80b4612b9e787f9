#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/SharedLibrary.h"

namespace sdl {
namespace {

// SDL_mixer and the decoders it links (some thirty libraries) are loaded when the sound device
// opens, once the window's first picture is up, instead of by the dynamic loader before main().
#define MIX_FUNCTION(name) decltype(&Mix_##name) name = library.Function<decltype(Mix_##name)>("Mix_" #name)
struct Mixer {
  engine::SharedLibrary library{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};
  MIX_FUNCTION(OpenAudio);
  MIX_FUNCTION(QuerySpec);
  MIX_FUNCTION(AllocateChannels);
  MIX_FUNCTION(HaltChannel);
  MIX_FUNCTION(FreeChunk);
  MIX_FUNCTION(CloseAudio);
  MIX_FUNCTION(QuickLoad_RAW);
  MIX_FUNCTION(PlayChannelTimed);
  MIX_FUNCTION(Volume);
  MIX_FUNCTION(Playing);
  MIX_FUNCTION(HookMusic);
};
#undef MIX_FUNCTION

const Mixer& Mix() {
  static const Mixer mixer;
  return mixer;
}

// False with the reason when SDL_mixer is not installed; every other use of Mix() follows a true.
bool LoadMixer(std::string& error) {
  if (Mix().library.ok()) return true;
  error = "SDL2_mixer is not installed (" + Mix().library.error() + ")";
  return false;
}

}  // namespace

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  if (!LoadMixer(error)) return nullptr;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Every clip of the game is mono: a mono mixer keeps each converted clip at half the size (the
  // device still plays it on both sides).
  if (Mix().OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<SdlAudioOutput> out(new SdlAudioOutput);
  int channels = 1;
  Mix().QuerySpec(&out->frequency_, &out->format_, &channels);
  out->channels_ = channels;
  out->channelVoice_.assign(static_cast<std::size_t>(Mix().AllocateChannels(32)), 0);
  out->streaming_ = out->format_ == AUDIO_S16SYS && out->channels_ > 0;
  if (out->streaming_) Mix().HookMusic(&SdlAudioOutput::MixStreams, out.get());
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (streaming_) Mix().HookMusic(nullptr, nullptr);
  Mix().HaltChannel(-1);
  for (auto& [k, c] : chunks_) Mix().FreeChunk(c.chunk);
  Mix().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::Chunk(const sound::AudioClipPtr& clip) {
  if (!clip || clip->data().empty()) return nullptr;
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                        static_cast<Uint8>(channels_), frequency_) < 0)
    return nullptr;
  const std::size_t inBytes = clip->data().size() * sizeof(float);
  Converted conv;
  conv.clip = clip;
  conv.bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(conv.bytes.data(), clip->data().data(), inBytes);
  cvt.buf = conv.bytes.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  conv.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  conv.bytes.shrink_to_fit();  // the conversion needed room for len_mult times the input
  conv.chunk = Mix().QuickLoad_RAW(conv.bytes.data(), static_cast<Uint32>(conv.bytes.size()));
  if (!conv.chunk) return nullptr;
  Mix_Chunk* chunk = conv.chunk;
  chunks_.emplace(clip.get(), std::move(conv));
  return chunk;
}

// SDL_mixer's music hook: called on the audio thread before the channels are mixed in.
void SdlAudioOutput::MixStreams(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / out->channels_;
  out->streams_.MixInto(reinterpret_cast<std::int16_t*>(stream), frames, out->channels_, out->frequency_);
}

int SdlAudioOutput::ChannelOf(sound::VoiceId voice) const {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return -1;
  const int ch = it->second;
  return ch >= 0 && ch < static_cast<int>(channelVoice_.size()) && channelVoice_[ch] == voice && Mix().Playing(ch)
             ? ch
             : -1;
}

void SdlAudioOutput::Play(const sound::PlayRequest& r) {
  recorder_.Play(r);
  if (streaming_ && r.loop && r.clip) {
    streams_.Play(r.voice, r.clip, r.volume, true);
    return;
  }
  Mix_Chunk* chunk = Chunk(r.clip);
  if (!chunk) return;
  const int ch = Mix().PlayChannelTimed(-1, chunk, r.loop ? -1 : 0, -1);
  if (ch < 0) return;  // every channel busy: the sound is dropped, as a phone mixer would
  Mix().Volume(ch, static_cast<int>(std::lround(std::clamp(r.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (ch < static_cast<int>(channelVoice_.size())) {
    if (channelVoice_[ch]) voiceChannel_.erase(channelVoice_[ch]);
    channelVoice_[ch] = r.voice;
    voiceChannel_[r.voice] = ch;
  }
}

void SdlAudioOutput::Stop(sound::VoiceId voice) {
  recorder_.Stop(voice);
  streams_.Stop(voice);
  if (const int ch = ChannelOf(voice); ch >= 0) Mix().HaltChannel(ch);
  voiceChannel_.erase(voice);
}

void SdlAudioOutput::SetVolume(sound::VoiceId voice, float volume) {
  recorder_.SetVolume(voice, volume);
  if (streams_.SetVolume(voice, volume)) return;
  if (const int ch = ChannelOf(voice); ch >= 0)
    Mix().Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

}  // namespace sdl
