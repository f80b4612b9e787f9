#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <unordered_map>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/render/Fonts.h"
#include "platform/render/Graphic.h"
#include "platform/render/SvgGradients.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SvgRaster.h"

namespace sdl {
using engine::Vec2;
using render::DrawCommand;

namespace {
int FontStyleOf(const render::Text& t) {
  return t.face == render::FontFace::Display ? 2 : t.fontStyle == render::FontStyle::Bold ? 1 : 0;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int HAlign(render::TextAnchor a) {
  switch (a) {
    case render::TextAnchor::UpperCenter:
    case render::TextAnchor::MiddleCenter:
    case render::TextAnchor::LowerCenter:
      return 1;
    case render::TextAnchor::UpperRight:
    case render::TextAnchor::MiddleRight:
    case render::TextAnchor::LowerRight:
      return 2;
    default:
      return 0;
  }
}

int VAlign(render::TextAnchor a) {  // 0 upper, 1 middle, 2 lower
  return static_cast<int>(a) / 3;
}
}  // namespace

namespace {
bool Meets(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

long Area(const SDL_Rect& r) { return long(r.w) * r.h; }

// Adds r to a few rectangles: merged with one it meets, or whose union wastes little, so a
// damage of many small places stays a handful of rectangles to draw.
void AddRect(std::vector<SDL_Rect>& rects, SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  constexpr std::size_t kMostRects = 8;
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const SDL_Rect u = Union(rects[i], r);
      if (Meets(rects[i], r) || Area(u) <= (Area(rects[i]) + Area(r)) * 5 / 4) {
        r = u;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  if (rects.size() < kMostRects) {
    rects.push_back(r);
    return;
  }
  // Too many: into the one whose union grows least.
  std::size_t best = 0;
  for (std::size_t i = 1; i < rects.size(); ++i)
    if (Area(Union(rects[i], r)) - Area(rects[i]) < Area(Union(rects[best], r)) - Area(rects[best])) best = i;
  const SDL_Rect u = Union(rects[best], r);
  rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best));
  AddRect(rects, u);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer) {
  SetTarget(target);
  if (!TTF_WasInit()) TTF_Init();
  IMG_Init(IMG_INIT_PNG);
}

void SdlRenderer::SetTarget(SDL_Surface* target) {
  // 32-bit pixels with red, green and blue where ARGB8888 has them (XRGB windows included).
  const bool layout = target && target->format->BytesPerPixel == 4 && target->format->Rmask == 0x00FF0000u &&
                      target->format->Gmask == 0x0000FF00u && target->format->Bmask == 0x000000FFu;
  if (layout && target_ != target) {
    // Copies made for another target stay valid: they are plain ARGB pixels.
    target_ = target;
  } else if (!layout) {
    target_ = nullptr;
  }
}

SdlRenderer::~SdlRenderer() {
  ForgetTextures();
  CloseFaces();
}

void SdlRenderer::ForgetTextures() {
  for (auto& [key, surface] : rasteredAhead_) SDL_FreeSurface(surface);
  rasteredAhead_.clear();
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  textures_.clear();
  DropSdlStretches(-1);
  vectorSizes_.clear();
  failed_.clear();
  stretchesAsked_.clear();
  stretchesAskedBefore_.clear();
  layer_.commands.Forget();
  layer_.count = 0;
  layer_.pixels.clear();
  lastList_.Forget();
  lastSplit_ = 0;
  holdsLast_ = false;
  stats_.textureBytes = 0;
}

SdlRenderer::Texture* SdlRenderer::Insert(const std::string& key, SDL_Surface* surface,
                                          std::shared_ptr<const void> keepAlive) {
  if (!surface) return nullptr;
  const int w = surface->w, h = surface->h;
  // Drawing into our own surface, the pixels are kept for the fast path and the SDL texture
  // waits until something needs it (a tint, a stretch, a turn).
  std::shared_ptr<SpanImage> spans = target_ ? SpanImage::From(surface) : nullptr;
  SDL_Texture* tex = spans ? nullptr : SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!tex && !spans) {
    engine::Debug::LogError("Cannot make a texture for \"" + key + "\": " + SDL_GetError());
    return nullptr;
  }
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  }
  Texture& t = textures_[key];
  if (t.texture) SDL_DestroyTexture(t.texture);
  stats_.textureBytes -= std::min(stats_.textureBytes, t.bytes);
  t = Texture{tex, w, h, frame_, std::size_t(w) * std::size_t(h) * 4, std::move(keepAlive)};
  t.spans = std::move(spans);
  stats_.textureBytes += t.bytes;
  return &t;
}

bool SdlRenderer::EnsureTexture(Texture& t) {
  if (t.texture) return true;
  if (!t.spans) return false;
  SDL_Surface* view = t.spans->View();
  t.texture = view ? SDL_CreateTextureFromSurface(renderer_, view) : nullptr;
  if (view) SDL_FreeSurface(view);
  if (!t.texture) return false;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  const std::size_t bytes = std::size_t(t.w) * std::size_t(t.h) * 4;
  stats_.textureBytes += bytes;
  t.bytes += bytes;
  return true;
}

// A vector picture is rasterised at the size drawn, one scale for both axes. Drawn through the GPU,
// its larger side is rounded up to a few pixels, so a piece that breathes or nods reuses one
// raster instead of making one for every size it passes through; in software the exact size keeps
// the 1:1 copy that is much faster than a scaled one.
void SdlRenderer::RasterSize(const render::Sprite& s, Vec2 size, int& w, int& h) const {
  float scale = std::max(size.x / std::max(s.textureSize.x, 1.0f), size.y / std::max(s.textureSize.y, 1.0f));
  if (const float side = std::max(s.textureSize.x, s.textureSize.y) * scale; side > 0 && !target_) {
    const float step = side <= 64 ? 4.0f : side <= 256 ? 8.0f : 16.0f;
    scale *= std::ceil(side / step - 0.01f) * step / side;
  }
  w = std::clamp(static_cast<int>(std::ceil(s.textureSize.x * scale - 0.01f)), 1, 4096);
  h = std::clamp(static_cast<int>(std::ceil(s.textureSize.y * scale - 0.01f)), 1, 4096);
}

std::string SdlRenderer::RasterKey(const std::string& file, int w, int h) {
  return file + "|" + std::to_string(w) + "x" + std::to_string(h);
}

SDL_Surface* SdlRenderer::Rasterise(const std::string& file, int w, int h) {
  const std::shared_ptr<const std::string> svg = VectorSource(file);
  if (!svg) return nullptr;
  if (SDL_Surface* kept = raster_cache::Find(*svg, w, h)) return kept;
  SDL_Surface* surf = RasteriseSvg(*svg, w, h);
  raster_cache::KeepLater(*svg, surf);
  return surf;
}

// The file's text, read once and with its gradients in a form the rasteriser draws.
std::shared_ptr<const std::string> SdlRenderer::VectorSource(const std::string& file) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const std::string>> sources;
  std::lock_guard lock(mutex);
  if (auto it = sources.find(file); it != sources.end()) return it->second;
  const std::optional<std::string> text = engine::Assets::Read(file);
  if (!text) return nullptr;
  auto source = std::make_shared<const std::string>(render::PortableGradients(*text));
  sources.emplace(file, source);
  return source;
}

// The raster of `file` to draw at w × h: that size or, through the GPU, one up to an eighth larger
// drawn scaled down (which keeps it sharp). A large picture (a background) also takes one up to an
// eighth smaller or larger, rather than holding megabytes per size.
SdlRenderer::Texture* SdlRenderer::FindRaster(const std::string& file, int w, int h) {
  if (auto it = textures_.find(RasterKey(file, w, h)); it != textures_.end()) return &it->second;
  const auto sizes = vectorSizes_.find(file);
  if (sizes == vectorSizes_.end() || (target_ && w <= 1024)) return nullptr;
  const int smallest = w > 1024 ? w * 8 / 9 : w;
  for (const auto& [sw, sh] : sizes->second)
    if (sw >= smallest && sw <= w + w / 8)
      if (auto it = textures_.find(RasterKey(file, sw, sh)); it != textures_.end()) return &it->second;
  return nullptr;
}

// The pictures this frame needs and does not have yet are rasterised side by side on worker
// threads (a new screen needs a dozen at once); drawing then takes them in order.
void SdlRenderer::RasteriseAhead(const render::DrawList& list, bool damageOnly) {
  struct Job {
    std::string key, file;
    int w, h;
  };
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    const render::DrawCommand& c = list.commands[i];
    if (damageOnly &&
        std::none_of(damage_.begin(), damage_.end(), [&](const SDL_Rect& r) { return Meets(r, newBoxes_[i]); }))
      continue;
    if (c.kind != render::DrawCommand::Kind::Picture || !c.sprite || c.sprite->pixels || !c.sprite->isVector()) continue;
    const std::string& file = c.sprite->file.native();
    if (!failed_.empty() && failed_.count(file)) continue;
    int w = 0, h = 0;
    RasterSize(*c.sprite, c.texturePixels, w, h);
    std::string key = RasterKey(file, w, h);
    if (textures_.count(key) || (!rasteredAhead_.empty() && rasteredAhead_.count(key)) || FindRaster(file, w, h)) continue;
    if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; })) continue;
    // Past the budget a picture with a raster of another size is drawn from that one for now;
    // one with none is made this frame all the same, so it is made here beside the others.
    if (static_cast<int>(jobs.size()) >= rasterBudgetPerFrame)
      if (auto sizes = vectorSizes_.find(file); sizes != vectorSizes_.end() && !sizes->second.empty()) continue;
    jobs.push_back({std::move(key), file, w, h});
  }
  if (jobs.size() < 2) return;  // one picture is made where it is drawn
  std::vector<std::future<SDL_Surface*>> made;
  for (const Job& j : jobs)
    made.push_back(std::async(std::launch::async, [file = j.file, w = j.w, h = j.h] { return Rasterise(file, w, h); }));
  // Meanwhile this thread makes the frame's labels (the first frame has them all to make).
  for (const render::DrawCommand& c : list.commands)
    if (c.kind == render::DrawCommand::Kind::Text && c.text) {
      int px = 0;
      TextTexture(c, px);
    }
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (SDL_Surface* s = made[i].get()) rasteredAhead_[jobs[i].key] = s;
}

SdlRenderer::Texture* SdlRenderer::PictureTexture(const render::Sprite& s, Vec2 size) {
  auto use = [&](Texture& t) {
    t.lastUsed = frame_;
    return &t;
  };
  if (s.pixels) {
    const std::string key = "px:" + std::to_string(reinterpret_cast<std::uintptr_t>(s.pixels.get()));
    if (auto it = textures_.find(key); it != textures_.end()) return use(it->second);
    const int w = static_cast<int>(s.textureSize.x), h = static_cast<int>(s.textureSize.y);
    // Insert copies the pixels (and the sprite's are kept alive besides): a view is enough.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(s.pixels->data()), w, h, 32,
                                                           w * 4, SDL_PIXELFORMAT_RGBA32);
    return Insert(key, view, s.pixels);
  }
  const std::string& file = s.file.native();
  if (!failed_.empty() && failed_.count(file)) return nullptr;
  if (!s.isVector()) {
    if (auto it = textures_.find(file); it != textures_.end()) return use(it->second);
    const std::optional<std::string> bytes = engine::Assets::Read(file);
    SDL_Surface* surf =
        bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1) : nullptr;
    if (!surf) {
      failed_[file] = true;
      engine::Debug::LogError("Picture \"" + s.name + "\" cannot be loaded from " + file + ": " + IMG_GetError());
      return nullptr;
    }
    return Insert(file, surf);
  }
  int w = 0, h = 0;
  RasterSize(s, size, w, h);
  const std::string key = RasterKey(file, w, h);
  // The exact size first, with the key at hand (FindRaster would make it again).
  if (auto it = textures_.find(key); it != textures_.end()) return use(it->second);
  if (Texture* t = FindRaster(file, w, h)) return use(*t);
  auto& sizes = vectorSizes_[file];
  if (rasterThisFrame_ >= rasterBudgetPerFrame && !sizes.empty()) {
    auto best = std::min_element(sizes.begin(), sizes.end(),
                                 [&](auto& a, auto& b) { return std::abs(a.first - w) < std::abs(b.first - w); });
    auto it = textures_.find(file + "|" + std::to_string(best->first) + "x" + std::to_string(best->second));
    if (it != textures_.end()) {
      provisional_ = true;
      return use(it->second);
    }
  }
  ++rasterThisFrame_;
  ++stats_.rasterised;
  SDL_Surface* surf = nullptr;
  if (auto ahead = rasteredAhead_.find(key); ahead != rasteredAhead_.end()) {
    surf = ahead->second;
    rasteredAhead_.erase(ahead);
  } else {
    surf = Rasterise(file, w, h);
  }
  if (!surf) {
    failed_[file] = true;
    engine::Debug::LogError("Picture \"" + s.name + "\" cannot be rasterised from " + file + ": " + IMG_GetError());
    return nullptr;
  }
  Texture* t = Insert(key, surf);
  if (t) {
    t->vectorSource = file;
    sizes.emplace_back(w, h);
  }
  return t;
}

// A font file's bytes, read once (in one go) for all its sizes. Kept while the program runs:
// open faces point into them.
std::shared_ptr<const std::string> SdlRenderer::FontFile(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<const std::string>> files;
  if (auto it = files.find(path); it != files.end()) return it->second;
  std::optional<std::string> read = engine::Assets::ReadPathOrAsset(path);
  if (!read) return nullptr;
  auto bytes = std::make_shared<const std::string>(std::move(*read));
  files.emplace(path, bytes);
  return bytes;
}

void SdlRenderer::CloseFaces() {
  for (Face& face : faces_) {
    if (face.font) TTF_CloseFont(face.font);
    face = Face{};
  }
}

TTF_Font* SdlRenderer::Font(int px, int style, int outline) {
  if (fontGeneration_ != render::Fonts::generation()) {
    CloseFaces();
    for (auto it = textures_.begin(); it != textures_.end();)
      if (it->second.text) {
        stats_.textureBytes -= it->second.bytes;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    fontGeneration_ = render::Fonts::generation();
    fontErrorLogged_ = false;
  }
  Face& face = faces_[std::clamp(style, 0, 2)];
  if (!face.font) {
    const std::string path = style == 2   ? render::Fonts::displayPath()
                             : style == 1 ? render::Fonts::boldPath()
                                          : render::Fonts::path();
    if (const std::shared_ptr<const std::string> bytes = FontFile(path))
      face.font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, px);
    else
      SDL_SetError("the file cannot be read");
    if (!face.font) {
      if (!fontErrorLogged_)
        engine::Debug::LogError("Font " + path + " cannot be opened (" + TTF_GetError() + "); labels are not drawn.");
      fontErrorLogged_ = true;
      return nullptr;
    }
    face.size = px;
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  }
  // Each change empties the face's glyph cache: only made when the size or outline differs.
  if (face.size != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.size = px;
  }
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

SdlRenderer::Texture* SdlRenderer::MakeTextTexture(const std::string& key, const DrawCommand& c, int px,
                                                   int wrapWidth) {
  const render::Text& t = *c.text;
  TTF_Font* font = Font(px, FontStyleOf(t));
  if (!font) return nullptr;
  const int ha = HAlign(t.alignment);
  TTF_SetFontWrappedAlign(font, ha == 0 ? TTF_WRAPPED_ALIGN_LEFT : ha == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                                           : TTF_WRAPPED_ALIGN_RIGHT);
  const SDL_Color fill{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), 255};
  SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), fill, static_cast<Uint32>(wrapWidth));
  if (!text) return nullptr;
  const int o = c.outlinePixels > 0 ? std::clamp(static_cast<int>(std::lround(c.outlinePixels)), 1, 63) : 0;
  if (o > 0) {
    // The outline is the same text drawn with FreeType's stroker o pixels wider; the letters go
    // on top, o pixels in.
    TTF_Font* stroked = Font(px, FontStyleOf(t), o);
    const SDL_Color oc{Byte(c.outlineColor.r), Byte(c.outlineColor.g), Byte(c.outlineColor.b),
                       Byte(c.text->outlineColor.a)};
    if (stroked) TTF_SetFontWrappedAlign(stroked, TTF_GetFontWrappedAlign(font));
    SDL_Surface* ring =
        stroked ? TTF_RenderUTF8_Blended_Wrapped(stroked, t.text.c_str(), oc,
                                                 static_cast<Uint32>(wrapWidth > 0 ? wrapWidth + 2 * o : 0))
                : nullptr;
    if (ring) {
      SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
      SDL_Rect at{o, o, text->w, text->h};
      SDL_BlitSurface(text, nullptr, ring, &at);
      SDL_FreeSurface(text);
      text = ring;
    }
  }
  ++stats_.textRendered;
  Texture* tex = Insert(key, text);
  if (tex) tex->text = true;
  return tex;
}

SdlRenderer::Texture* SdlRenderer::TextTexture(const DrawCommand& c, int& fontPx) {
  const render::Text& t = *c.text;
  fontPx = std::clamp(static_cast<int>(std::lround(c.fontPixels)), 1, 512);
  if (fontPx < 2) return nullptr;
  const int wrapWidth = t.wrap ? std::max(1, static_cast<int>(c.dest.width + 0.5f)) : 0;
  std::string key = "t:" + std::to_string(fontPx) + std::to_string(FontStyleOf(t)) +
                    std::to_string(static_cast<int>(t.alignment)) + ":" + std::to_string(wrapWidth) + ":" +
                    std::to_string(Byte(c.color.r) << 16 | Byte(c.color.g) << 8 | Byte(c.color.b));
  if (c.outlinePixels > 0)
    key += ":o" + std::to_string(std::lround(c.outlinePixels)) + ":" +
           std::to_string(Byte(c.outlineColor.r) << 24 | Byte(c.outlineColor.g) << 16 | Byte(c.outlineColor.b) << 8 |
                          Byte(t.outlineColor.a));
  if (t.bestFit) key += ":fit" + std::to_string(static_cast<int>(c.dest.height + 0.5f));
  key += "|" + t.text;
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (!t.bestFit) return MakeTextTexture(key, c, fontPx, wrapWidth);
  // Best fit: the largest size from the label's own down to its minimum whose text fits.
  const float perUnit = t.fontSize > 0 ? c.fontPixels / t.fontSize : 1.0f;
  const int minPx = std::clamp(static_cast<int>(std::lround(t.minFontSize * perUnit)), 2, fontPx);
  int lo = minPx, hi = fontPx;
  const bool oneLine = wrapWidth == 0 && t.text.find('\n') == std::string::npos;
  auto fits = [&](int px) {
    TTF_Font* font = Font(px, FontStyleOf(t));
    if (!font) return true;
    // One line: the size SDL_ttf measures is the size of the picture it would make.
    if (int w = 0, h = 0; oneLine && TTF_SizeUTF8(font, t.text.c_str(), &w, &h) == 0)
      return h <= c.dest.height + 1 && w <= c.dest.width + 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth));
    if (!s) return true;
    const bool ok = s->h <= c.dest.height + 1 && (wrapWidth > 0 || s->w <= c.dest.width + 1);
    SDL_FreeSurface(s);
    return ok;
  };
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  fontPx = lo;
  return MakeTextTexture(key, c, lo, wrapWidth);
}

void SdlRenderer::DrawPicture(const DrawCommand& c, const SDL_Rect& vp) {
  // A plain-colour rectangle (a shade, a backing) is a fill, not a stretched copy of a white picture.
  if (c.axisAligned && c.sprite == render::Sprites::White().get()) {
    if (DirectFill(c, vp)) return;
    SDL_SetRenderDrawBlendMode(renderer_, c.color.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
    const SDL_FRect dst{c.dest.x, vp.h - (c.dest.y + c.dest.height), c.dest.width, c.dest.height};
    sdlPending_ = true;
    DrewThroughSdl();
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  Texture* t = PictureTexture(*c.sprite, c.texturePixels);
  if (!t) return;
  if (c.axisAligned) {
    SDL_Rect src{static_cast<int>(std::lround(c.uvRect.x * t->w)), static_cast<int>(std::lround(c.uvRect.y * t->h)),
                 static_cast<int>(std::lround(c.uvRect.width * t->w)),
                 static_cast<int>(std::lround(c.uvRect.height * t->h))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{std::round(c.dest.x), std::round(vp.h - (c.dest.y + c.dest.height)), c.dest.width, c.dest.height};
    // Within a pixel of the texture's size: draw 1:1, which is sharper and, in software, much faster.
    if (std::abs(dst.w - src.w) < 1.0f) dst.w = static_cast<float>(src.w);
    if (std::abs(dst.h - src.h) < 1.0f) dst.h = static_cast<float>(src.h);
    if (dst.w == src.w && dst.h == src.h) {
      const int x = vp.x + static_cast<int>(dst.x), y = vp.y + static_cast<int>(dst.y);
      if (!c.flipX && !c.flipY ? DirectBlit(t->spans.get(), src, x, y, c.color)
                               : DirectBlitTurned(*t, src, false, c.flipX, c.flipY, x, y, c.color))
        return;
    }
    // A stretch that stays the same from frame to frame (a panel's middle, a bar) is stretched once
    // and then copied 1:1.
    if (!c.flipX && !c.flipY) {
      // Whole pixels from the rounded edges, so neighbouring parts (a sliced panel's) meet exactly.
      const float x0 = std::round(c.dest.x), x1 = std::round(c.dest.x + c.dest.width);
      const float y0 = std::round(vp.h - (c.dest.y + c.dest.height)), y1 = std::round(vp.h - c.dest.y);
      const SDL_FRect edges{x0, y0, x1 - x0, y1 - y0};
      if (Texture* stretched = StretchedTexture(c, *t, src, edges))
        if (DirectBlit(stretched->spans.get(), SDL_Rect{0, 0, stretched->w, stretched->h}, vp.x + static_cast<int>(x0),
                       vp.y + static_cast<int>(y0), c.color)) {
          // Not SDL's pixels: drawn whole, so the picture never mixes the two.
          DrewThroughSdl();
          return;
        }
      if (StretchLikeSdl(c, *t, src, dst, vp)) return;
    }
    if (!EnsureTexture(*t)) return;
    SDL_SetTextureColorMod(t->texture, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
    SDL_SetTextureAlphaMod(t->texture, Byte(c.color.a));
    sdlPending_ = true;
    DrewThroughSdl();
    const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip)
      SDL_RenderCopyExF(renderer_, t->texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
      SDL_RenderCopyF(renderer_, t->texture, &src, &dst);
    return;
  }
  if (DrawQuarterTurned(c, *t, vp)) return;
  SDL_Vertex v[10];
  int idx[24];
  const SDL_Color col{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a)};
  const int n = std::min<int>(c.vertexCount, 10);
  if (n < 3) return;
  if (!EnsureTexture(*t)) return;
  // Colour comes from the vertices here; the texture's own modulation stays neutral.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, 255);
  for (int i = 0; i < n; ++i) {
    const auto& dv = c.vertices[i];
    v[i].position = {dv.position.x, vp.h - dv.position.y};
    v[i].color = col;
    v[i].tex_coord = {dv.uv.x, dv.uv.y};
  }
  int k = 0;
  for (int i = 1; i + 1 < n; ++i) idx[k++] = 0, idx[k++] = i, idx[k++] = i + 1;
  sdlPending_ = true;
  DrewThroughSdl();
  // One triangle a call: SDL's software renderer draws a textured four-corner shape that it takes for
  // a rectangle as an upright copy, which leaves a quarter-turned picture's content unturned.
  for (int j = 0; j < k; j += 3) SDL_RenderGeometry(renderer_, t->texture, v, n, idx + j, 3);
}

SdlRenderer::Texture* SdlRenderer::StretchedTexture(const DrawCommand& c, Texture& t, const SDL_Rect& src,
                                                    const SDL_FRect& dst) {
  const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  if (!target_ || !t.spans || w <= 0 || h <= 0 || w * h < 4096 || w > 4096 || h > 4096) return nullptr;
  const std::string key = "st:" + c.sprite->name + ":" + std::to_string(t.w) + "x" + std::to_string(t.h) + ":" +
                          std::to_string(src.x) + "," + std::to_string(src.y) + "," + std::to_string(src.w) + "," +
                          std::to_string(src.h) + ":" + std::to_string(w) + "x" + std::to_string(h);
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  // Only a stretch asked for in the frame before too: an animated size makes none.
  stretchesAsked_.insert(key);
  if (!stretchesAskedBefore_.count(key)) {
    provisional_ = true;
    return nullptr;
  }
  SDL_Surface* from = t.spans->View();
  SDL_Surface* to = from ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format) : nullptr;
  SDL_Rect part = src;
  const bool ok = to && SDL_SoftStretchLinear(from, &part, to, nullptr) == 0;
  if (from) SDL_FreeSurface(from);
  if (!ok) {
    if (to) SDL_FreeSurface(to);
    return nullptr;
  }
  return Insert(key, to);
}

// SDL's software renderer draws a scaled copy by stretching the part into a picture of the
// destination's size (its place and size cut to whole pixels) and blending that in. Done the same
// way here, the pixels are SDL's, the stretch is kept for the next frames (a breathing piece holds
// its size for a second) and a clip cuts the copy exactly. False where SDL would clip a scaled copy
// itself (the copy crosses the viewport's edge).
bool SdlRenderer::StretchLikeSdl(const DrawCommand& c, Texture& t, const SDL_Rect& src, const SDL_FRect& dst,
                                 const SDL_Rect& vp) {
  if (!target_ || SDL_MUSTLOCK(target_) || !t.spans) return false;
  const SDL_Rect at{static_cast<int>(vp.x + dst.x), static_cast<int>(vp.y + dst.y), static_cast<int>(dst.w),
                    static_cast<int>(dst.h)};
  if (at.w <= 0 || at.h <= 0 || !Holds(vp, at) || at.w > 4096 || at.h > 4096) return false;
  const std::string key = "sdl:" + std::to_string(reinterpret_cast<std::uintptr_t>(t.spans.get())) + ":" +
                          std::to_string(src.x) + "," + std::to_string(src.y) + "," + std::to_string(src.w) + "," +
                          std::to_string(src.h) + ":" + std::to_string(at.w) + "x" + std::to_string(at.h);
  // Kept only when drawn two frames running (a piece holding its size): a size that changes every
  // frame (a popup opening) would leave a stretch per frame behind, as SDL does not.
  SDL_Surface* stretched = nullptr;
  bool kept = false;
  stretchesAsked_.insert(key);
  if (auto it = sdlStretches_.find(key); it != sdlStretches_.end()) {
    it->second.lastUsed = frame_;
    stretched = it->second.surface;
    kept = true;
  } else {
    SDL_Surface* from = t.spans->View();
    stretched = from ? SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_Rect part = src;
    const bool ok = stretched && SDL_SoftStretchLinear(from, &part, stretched, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (!ok) {
      if (stretched) SDL_FreeSurface(stretched);
      return false;
    }
    SDL_SetSurfaceBlendMode(stretched, SDL_BLENDMODE_BLEND);
    if (stretchesAskedBefore_.count(key)) {
      sdlStretches_.emplace(key, SdlStretch{stretched, t.spans, frame_});
      stats_.textureBytes += std::size_t(at.w) * at.h * 4;
      kept = true;
    }
  }
  FlushSdl();
  SDL_SetSurfaceColorMod(stretched, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
  SDL_SetSurfaceAlphaMod(stretched, Byte(c.color.a));
  SDL_SetClipRect(target_, &clip_);
  SDL_Rect place = at;
  SDL_BlitSurface(stretched, nullptr, target_, &place);
  if (!kept) SDL_FreeSurface(stretched);
  SDL_SetClipRect(target_, nullptr);
  return true;
}

void SdlRenderer::FlushSdl() {
  if (!sdlPending_) return;
  SDL_RenderFlush(renderer_);  // what SDL still holds goes under what we draw next
  sdlPending_ = false;
}

bool SdlRenderer::DirectBlit(const SpanImage* image, const SDL_Rect& src, int x, int y, const engine::Color& c) {
  if (!target_ || SDL_MUSTLOCK(target_) || !image) return false;
  FlushSdl();
  // The viewport (or the damage being drawn) clips: draw only the part inside it.
  const SDL_Rect& vp = clip_;
  SDL_Rect s = src;
  int dx = x, dy = y;
  if (dx < vp.x) s.x += vp.x - dx, s.w -= vp.x - dx, dx = vp.x;
  if (dy < vp.y) s.y += vp.y - dy, s.h -= vp.y - dy, dy = vp.y;
  s.w = std::min(s.w, vp.x + vp.w - dx);
  s.h = std::min(s.h, vp.y + vp.h - dy);
  if (s.w > 0 && s.h > 0) image->Draw(target_, s, dx, dy, SpanTint{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
  return true;
}

bool SdlRenderer::DirectBlitTurned(Texture& t, const SDL_Rect& src, bool swapAxes, bool flipU, bool flipV, int x,
                                   int y, const engine::Color& c) {
  if (!target_ || !t.spans) return false;
  auto same = [&](const Texture::Turn& turn) {
    return turn.src.x == src.x && turn.src.y == src.y && turn.src.w == src.w && turn.src.h == src.h &&
           turn.swapAxes == swapAxes && turn.flipU == flipU && turn.flipV == flipV;
  };
  auto it = std::find_if(t.turns.begin(), t.turns.end(), same);
  if (it == t.turns.end()) {
    std::shared_ptr<SpanImage> image = SpanImage::Turned(*t.spans, src, swapAxes, flipU, flipV);
    if (!image) return false;
    const std::size_t bytes = std::size_t(src.w) * src.h * 4;
    t.bytes += bytes;
    stats_.textureBytes += bytes;
    it = t.turns.insert(t.turns.end(), Texture::Turn{src, swapAxes, flipU, flipV, std::move(image)});
  }
  return DirectBlit(it->image.get(), SDL_Rect{0, 0, it->image->width(), it->image->height()}, x, y, c);
}

bool SdlRenderer::DrawQuarterTurned(const DrawCommand& c, Texture& t, const SDL_Rect& vp) {
  if (!target_ || !t.spans || c.vertexCount != 4) return false;
  constexpr float eps = 0.01f;
  Vec2 p[4];  // SDL's coordinates: y down
  for (int i = 0; i < 4; ++i) p[i] = {c.vertices[i].position.x, vp.h - c.vertices[i].position.y};
  const Vec2 e1 = p[1] - p[0], e3 = p[3] - p[0];
  const Vec2 far = p[0] + e1 + e3;
  if (std::abs(far.x - p[2].x) > eps || std::abs(far.y - p[2].y) > eps) return false;
  // The picture's first edge runs along the screen's x (not turned, or half a turn) or its y.
  const bool alongX = std::abs(e1.y) < eps && std::abs(e3.x) < eps;
  const bool alongY = std::abs(e1.x) < eps && std::abs(e3.y) < eps;
  if (!alongX && !alongY) return false;
  const Vec2 uv0 = c.vertices[0].uv, uv1 = c.vertices[1].uv, uv3 = c.vertices[3].uv;
  const Vec2 du = uv1 - uv0, dv = uv3 - uv0;  // the texture's x along the first edge, its y along the other
  if (std::abs(du.y) > 1e-5f || std::abs(dv.x) > 1e-5f) return false;
  const bool swapAxes = alongY;
  const bool flipU = (alongX ? du.x / e1.x : du.x / e1.y) < 0;
  const bool flipV = (alongX ? dv.y / e3.y : dv.y / e3.x) < 0;
  const float u0 = std::min(uv0.x, uv1.x), u1 = std::max(uv0.x, uv1.x);
  const float v0 = std::min(uv0.y, uv3.y), v1 = std::max(uv0.y, uv3.y);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * t.w)), static_cast<int>(std::lround(v0 * t.h)),
                     static_cast<int>(std::lround((u1 - u0) * t.w)), static_cast<int>(std::lround((v1 - v0) * t.h))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) minX = std::min(minX, q.x), maxX = std::max(maxX, q.x), minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  const int outW = swapAxes ? src.h : src.w, outH = swapAxes ? src.w : src.h;
  // Only 1:1: a scaled turn stays with SDL.
  if (std::abs(maxX - minX - outW) >= 1.0f || std::abs(maxY - minY - outH) >= 1.0f) return false;
  return DirectBlitTurned(t, src, swapAxes, flipU, flipV, vp.x + static_cast<int>(std::round(minX)),
                          vp.y + static_cast<int>(std::round(minY)), c.color);
}

bool SdlRenderer::DirectFill(const DrawCommand& c, const SDL_Rect& vp) {
  if (!target_ || SDL_MUSTLOCK(target_)) return false;
  FlushSdl();
  // Whole pixels as SDL's own fill takes them (cut toward zero, at least one), clipped to the viewport.
  SDL_Rect r{static_cast<int>(c.dest.x), static_cast<int>(vp.h - (c.dest.y + c.dest.height)),
             std::max(static_cast<int>(c.dest.width), 1), std::max(static_cast<int>(c.dest.height), 1)};
  r.x += vp.x, r.y += vp.y;
  SDL_Rect clipped;
  if (SDL_IntersectRect(&r, &clip_, &clipped))
    BlendFill(target_, clipped, SpanTint{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a)});
  return true;
}

SdlRenderer::TextLayout SdlRenderer::LayOutText(const DrawCommand& c, int listHeight) {
  TextLayout out;
  int px = 0;
  Texture* t = TextTexture(c, px);
  if (!t) return out;
  const SDL_Rect at = TextPlace(c, *t, listHeight);
  out.ink = {static_cast<float>(at.x), static_cast<float>(listHeight - (at.y + at.h)), static_cast<float>(at.w),
             static_cast<float>(at.h)};
  out.fontPixels = px;
  const float o = c.outlinePixels > 0 ? std::max(1.0f, std::round(c.outlinePixels)) : 0;
  out.fits = t->w <= c.dest.width + 2 * o + 1 && t->h <= c.dest.height + 2 * o + 1;
  return out;
}

SDL_Rect SdlRenderer::TextPlace(const DrawCommand& c, const Texture& t, int viewportHeight) const {
  const render::Text& text = *c.text;
  const int o = c.outlinePixels > 0 ? std::max(1, static_cast<int>(std::lround(c.outlinePixels))) : 0;
  float x = c.dest.x - o;
  switch (HAlign(text.alignment)) {
    case 1: x = c.dest.x + (c.dest.width - t.w) / 2; break;
    case 2: x = c.dest.x + c.dest.width - t.w + o; break;
    default: break;
  }
  const float top = viewportHeight - (c.dest.y + c.dest.height);  // the box's top in SDL's coordinates
  float y = top - o;
  switch (VAlign(text.alignment)) {
    case 1: y = top + (c.dest.height - t.h) / 2; break;
    case 2: y = top + c.dest.height - t.h + o; break;
    default: break;
  }
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), t.w, t.h};
}

void SdlRenderer::DrawText(const DrawCommand& c, const SDL_Rect& vp) {
  int px = 0;
  Texture* t = TextTexture(c, px);
  if (!t) return;
  t->lastUsed = frame_;
  const SDL_Rect dst = TextPlace(c, *t, vp.h);
  if (DirectBlit(t->spans.get(), SDL_Rect{0, 0, t->w, t->h}, vp.x + dst.x, vp.y + dst.y,
                 engine::Color{1, 1, 1, c.color.a}))
    return;
  if (!EnsureTexture(*t)) return;
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, Byte(c.color.a));
  sdlPending_ = true;
  DrewThroughSdl();
  SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
}

void SdlRenderer::DropSdlStretches(long unusedFor) {
  for (auto it = sdlStretches_.begin(); it != sdlStretches_.end();) {
    if (frame_ - it->second.lastUsed < unusedFor) {
      ++it;
      continue;
    }
    stats_.textureBytes -= std::min(stats_.textureBytes, std::size_t(it->second.surface->w) * it->second.surface->h * 4);
    SDL_FreeSurface(it->second.surface);
    it = sdlStretches_.erase(it);
  }
}

void SdlRenderer::Evict() {
  const bool sweep = frame_ % 120 == 0;
  if (!sweep && stats_.textureBytes <= textureBudgetBytes) return;
  // Stretches are quick to make again and the same when made again: kept two seconds unused
  // (a breathing piece takes a new size every second).
  DropSdlStretches(120);
  std::vector<std::pair<long, std::string>> old;
  for (auto& [k, t] : textures_) {
    // Labels not drawn for ten seconds go (scores and timers leave many behind).
    if (t.text && frame_ - t.lastUsed > 600) old.emplace_back(-1, k);
    else if (stats_.textureBytes > textureBudgetBytes && t.lastUsed < frame_) old.emplace_back(t.lastUsed, k);
  }
  std::sort(old.begin(), old.end());
  for (auto& [used, key] : old) {
    if (used >= 0 && stats_.textureBytes <= textureBudgetBytes * 3 / 4) break;
    auto it = textures_.find(key);
    Texture& t = it->second;
    stats_.textureBytes -= t.bytes;
    if (!t.vectorSource.empty()) {
      auto& sizes = vectorSizes_[t.vectorSource];
      sizes.erase(std::remove(sizes.begin(), sizes.end(), std::make_pair(t.w, t.h)), sizes.end());
    }
    if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.erase(it);
  }
}

std::size_t SdlRenderer::StartFromLayer(const render::DrawList& list, const SDL_Rect& vp) {
  Layer& l = layer_;
  if (l.count == 0 || l.target != target_ || !SDL_RectEquals(&l.viewport, &vp) ||
      l.fontGeneration != render::Fonts::generation() || l.commands.SameLeading(list, l.count) < l.count)
    return 0;
  FlushSdl();  // the bars beside the viewport
  for (int y = 0; y < vp.h; ++y)
    std::memcpy(static_cast<Uint8*>(target_->pixels) + (vp.y + y) * target_->pitch + vp.x * 4,
                &l.pixels[std::size_t(y) * vp.w], std::size_t(vp.w) * 4);
  return l.count;
}

void SdlRenderer::KeepLayer(const render::DrawList& list, std::size_t count, const SDL_Rect& vp) {
  // Only a viewport wholly on the target, as the window's and the off-screen picture's are.
  if (vp.x < 0 || vp.y < 0 || vp.x + vp.w > target_->w || vp.y + vp.h > target_->h) return;
  FlushSdl();
  Layer& l = layer_;
  l.pixels.resize(std::size_t(vp.w) * vp.h);
  for (int y = 0; y < vp.h; ++y)
    std::memcpy(&l.pixels[std::size_t(y) * vp.w],
                static_cast<const Uint8*>(target_->pixels) + (vp.y + y) * target_->pitch + vp.x * 4,
                std::size_t(vp.w) * 4);
  l.commands.Remember(list);
  l.count = count;
  l.viewport = vp;
  l.target = target_;
  l.fontGeneration = render::Fonts::generation();
}


SDL_Rect SdlRenderer::BoxOf(const DrawCommand& c, const SDL_Rect& vp) {
  // Two pixels of margin: 1:1 copies round their place and snap a size within a pixel of the picture's.
  constexpr float kMargin = 2;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the list's pixels, y down
  if (c.kind == DrawCommand::Kind::Text) {
    if (!c.text) return {};
    int px = 0;
    Texture* t = TextTexture(c, px);
    if (!t) return {};
    const SDL_Rect at = TextPlace(c, *t, vp.h);
    x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y);
    x1 = static_cast<float>(at.x + at.w), y1 = static_cast<float>(at.y + at.h);
  } else if (!c.sprite) {
    return {};
  } else if (c.axisAligned) {
    x0 = c.dest.x, x1 = c.dest.x + std::max(c.dest.width, 1.0f);
    y0 = vp.h - (c.dest.y + c.dest.height), y1 = std::max(vp.h - c.dest.y, y0 + 1);
  } else {
    if (c.vertexCount == 0) return {};
    x0 = x1 = c.vertices[0].position.x;
    y0 = y1 = vp.h - c.vertices[0].position.y;
    for (std::size_t i = 1; i < c.vertexCount; ++i) {
      x0 = std::min(x0, c.vertices[i].position.x), x1 = std::max(x1, c.vertices[i].position.x);
      y0 = std::min(y0, vp.h - c.vertices[i].position.y), y1 = std::max(y1, vp.h - c.vertices[i].position.y);
    }
  }
  // Far outside the view (or not a number) is nothing on the target.
  const float limit = 1e6f;
  if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit)) return {};
  SDL_Rect box{static_cast<int>(std::floor(x0 - kMargin)), static_cast<int>(std::floor(y0 - kMargin)), 0, 0};
  box.w = static_cast<int>(std::ceil(x1 + kMargin)) - box.x;
  box.h = static_cast<int>(std::ceil(y1 + kMargin)) - box.y;
  box.x += vp.x, box.y += vp.y;
  SDL_Rect clipped{};
  if (!SDL_IntersectRect(&box, &vp, &clipped)) return {};
  return clipped;
}

bool SdlRenderer::FindDamage(const render::DrawList& list, const SDL_Rect& vp) {
  damage_.clear();
  const std::size_t n = list.commands.size(), m = lastList_.size();
  if (!holdsLast_ || heldTarget_ != target_ || !SDL_RectEquals(&heldViewport_, &vp) ||
      heldFontGeneration_ != render::Fonts::generation() || !lastList_.SameScreen(list) || boxes_.size() != m)
    return false;
  // Each new command's match among the last frame's (-1: none): the same index when the count is
  // the same, else the same leading and trailing commands.
  std::vector<std::ptrdiff_t> from(n, -1);
  if (n == m) {
    for (std::size_t i = 0; i < n; ++i)
      if (lastList_.SameAt(i, list.commands[i])) from[i] = static_cast<std::ptrdiff_t>(i);
  } else {
    std::size_t lead = 0;
    while (lead < std::min(n, m) && lastList_.SameAt(lead, list.commands[lead]))
      from[lead] = static_cast<std::ptrdiff_t>(lead), ++lead;
    for (std::size_t k = 0; k < std::min(n, m) - lead && lastList_.SameAt(m - 1 - k, list.commands[n - 1 - k]); ++k)
      from[n - 1 - k] = static_cast<std::ptrdiff_t>(m - 1 - k);
  }
  std::vector<char> matched(m, 0);
  newBoxes_.assign(n, SDL_Rect{});
  newViaSdl_.assign(n, 0);
  std::vector<SDL_Rect> rects;
  for (std::size_t i = 0; i < n; ++i) {
    if (from[i] >= 0) {
      newBoxes_[i] = boxes_[static_cast<std::size_t>(from[i])];
      newViaSdl_[i] = viaSdl_[static_cast<std::size_t>(from[i])];
      matched[static_cast<std::size_t>(from[i])] = 1;
    } else {
      newBoxes_[i] = BoxOf(list.commands[i], vp);
      AddRect(rects, newBoxes_[i]);
    }
  }
  for (std::size_t j = 0; j < m; ++j)
    if (!matched[j]) AddRect(rects, boxes_[j]);
  for (const SDL_Rect& r : redrawNext_) AddRect(rects, r);
  // A command SDL draws is exact only drawn whole: the damage grows to hold every one it meets.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < n && !grew; ++i) {
      if (!newViaSdl_[i] || newBoxes_[i].w <= 0) continue;
      const bool meets = std::any_of(rects.begin(), rects.end(), [&](const SDL_Rect& r) { return Meets(r, newBoxes_[i]); });
      const bool held = std::any_of(rects.begin(), rects.end(), [&](const SDL_Rect& r) { return Holds(r, newBoxes_[i]); });
      if (meets && !held) {
        AddRect(rects, newBoxes_[i]);
        grew = true;
      }
    }
  }
  long area = 0;
  for (const SDL_Rect& r : rects) area += Area(r);
  // Most of the view: drawing it whole costs no more and keeps the layer up to date.
  if (area * 2 > Area(vp)) return false;
  damage_ = std::move(rects);
  return true;
}

void SdlRenderer::Restore(const SDL_Rect& r, bool fromLayer, Uint32 background) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch) + r.x;
    if (fromLayer)
      std::memcpy(row, &layer_.pixels[std::size_t(y - layer_.viewport.y) * layer_.viewport.w + (r.x - layer_.viewport.x)],
                  std::size_t(r.w) * 4);
    else
      FillPixels(row, r.w, background);
  }
}

void SdlRenderer::DrawCommandAt(const render::DrawList& list, std::size_t i, const SDL_Rect& vp) {
  const DrawCommand& c = list.commands[i];
  provisional_ = drewViaSdl_ = false;
  if (c.kind == DrawCommand::Kind::Picture && c.sprite)
    DrawPicture(c, vp);
  else if (c.kind == DrawCommand::Kind::Text && c.text)
    DrawText(c, vp);
  newViaSdl_[i] = drewViaSdl_;
  // A stand-in, or SDL's drawing cut by the clip, is drawn again whole at the next frame.
  if (provisional_ || (drewViaSdl_ && !Holds(clip_, newBoxes_[i]))) redrawNext_.push_back(newBoxes_[i]);
}

bool SdlRenderer::DrawDamage(const render::DrawList& list, const SDL_Rect& vp) {
  FlushSdl();
  const Layer& l = layer_;
  const bool fromLayer = l.count > 0 && l.target == target_ && SDL_RectEquals(&l.viewport, &vp) &&
                         l.fontGeneration == render::Fonts::generation() &&
                         l.commands.SameLeading(list, l.count) >= l.count;
  const std::size_t first = fromLayer ? l.count : 0;
  const Uint32 bg = SDL_MapRGBA(target_->format, Byte(list.background.r), Byte(list.background.g),
                                Byte(list.background.b), 255);
  redrawNext_.clear();
  bool exact = true;
  for (const SDL_Rect& r : damage_) {
    clip_ = r;
    Restore(r, fromLayer, bg);
    const SDL_Rect inView{r.x - vp.x, r.y - vp.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &inView);
    for (std::size_t i = first; i < list.commands.size(); ++i) {
      if (!Meets(newBoxes_[i], r)) continue;
      DrawCommandAt(list, i, vp);
      if (drewViaSdl_ && !Holds(r, newBoxes_[i])) exact = false;
    }
    FlushSdl();
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  clip_ = vp;
  layerUsed_ = first;
  return exact;
}

void SdlRenderer::DrawWhole(const render::DrawList& list, const SDL_Rect& vp, std::size_t split) {
  damage_.clear();
  redrawNext_.clear();
  const std::size_t n = list.commands.size();
  newBoxes_.resize(n);
  newViaSdl_.assign(n, 0);
  SDL_RenderSetViewport(renderer_, nullptr);
  int tw = 0, th = 0;
  SDL_GetRendererOutputSize(renderer_, &tw, &th);
  if (vp.x > 0 || vp.y > 0 || vp.w < tw || vp.h < th) {
    // Black bars; a view that covers the target is painted once, below.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    sdlPending_ = true;
  }
  SDL_RenderSetViewport(renderer_, &vp);
  SDL_SetRenderDrawColor(renderer_, Byte(list.background.r), Byte(list.background.g), Byte(list.background.b), 255);
  const bool direct = target_ && !SDL_MUSTLOCK(target_);
  std::size_t start = direct ? StartFromLayer(list, vp) : 0;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t keepAt = direct && split == lastSplit_ && split > start && split >= kLayerMinCommands ? split : kNone;
  layerUsed_ = start;
  if (start > 0) {
    // The layer painted the viewport.
  } else if (direct) {
    if (sdlPending_) SDL_RenderFlush(renderer_);
    sdlPending_ = false;
    const Uint32 bg = SDL_MapRGBA(target_->format, Byte(list.background.r), Byte(list.background.g),
                                  Byte(list.background.b), 255);
    const int x0 = std::max(vp.x, 0), x1 = std::min(vp.x + vp.w, target_->w);
    for (int y = std::max(vp.y, 0); y < std::min(vp.y + vp.h, target_->h); ++y)
      FillPixels(reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch) + x0, x1 - x0, bg);
  } else if (vp.x <= 0 && vp.y <= 0 && vp.w >= tw && vp.h >= th) {
    SDL_RenderClear(renderer_);  // a plain clear: no shader to prepare before the first frame
    sdlPending_ = true;
  } else {
    SDL_Rect all{0, 0, vp.w, vp.h};
    SDL_RenderFillRect(renderer_, &all);
    sdlPending_ = true;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The boxes of the commands the layer drew too, for the next frame's damage.
    if (direct) newBoxes_[i] = BoxOf(list.commands[i], vp);
    if (i < start) {
      // Drawn in an earlier frame, as then.
      if (i < split && i < viaSdl_.size()) newViaSdl_[i] = viaSdl_[i];
      continue;
    }
    if (i == keepAt) KeepLayer(list, i, vp);
    DrawCommandAt(list, i, vp);
    if (provisional_ && keepAt != kNone && keepAt > i) keepAt = kNone;  // a stand-in is not kept
  }
  if (keepAt == n) KeepLayer(list, keepAt, vp);
}

void SdlRenderer::Draw(const render::DrawList& list, const SDL_Rect& vp) {
  ++frame_;
  stretchesAskedBefore_.swap(stretchesAsked_);
  stretchesAsked_.clear();
  rasterThisFrame_ = 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderSetViewport(renderer_, &vp);
  viewport_ = clip_ = vp;
  const bool direct = target_ && !SDL_MUSTLOCK(target_);
  // The commands that stayed the same since the last frame; once that holds for a third frame,
  // the picture up to there is kept (layer_) for the frames after.
  const std::size_t split = direct ? lastList_.SameLeading(list, list.commands.size()) : 0;
  const bool partial = direct && drawDamageOnly && FindDamage(list, vp);
  RasteriseAhead(list, partial);
  if (!(partial && DrawDamage(list, vp))) DrawWhole(list, vp, split);
  lastSplit_ = split;
  if (direct) {
    lastList_.Remember(list);
    boxes_.swap(newBoxes_);
    viaSdl_.swap(newViaSdl_);
  }
  holdsLast_ = direct;
  heldTarget_ = target_;
  heldViewport_ = vp;
  heldFontGeneration_ = render::Fonts::generation();
  if (sdlPending_) SDL_RenderFlush(renderer_);
  sdlPending_ = false;
  stats_.commands = static_cast<long>(list.commands.size());
  for (auto& [key, surface] : rasteredAhead_) SDL_FreeSurface(surface);  // made for a command not drawn
  rasteredAhead_.clear();
  Evict();
}

}  // namespace sdl
