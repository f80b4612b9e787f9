#pragma once
// Draws a render::DrawList with an SDL renderer (hardware or software). Pictures become textures
// on first use: SVGs rasterised at the size they are drawn (cached per name and size), PNGs and
// pictures made in code at their own size; labels are rendered with SDL_ttf and cached per text
// and style. Caches are bounded and drop what has not been drawn for a while.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/ShownPicture.h"
#include "platform/sdl/SpanBlit.h"

namespace sdl {

class SdlRenderer {
 public:
  struct Stats {
    long rasterised = 0;     // SVG rasterisations
    long textRendered = 0;   // label textures made
    long commands = 0;       // commands drawn in the last frame
    std::size_t textureBytes = 0;
  };

  // `target`: the surface a software renderer draws into, when we own it; pictures drawn 1:1 then
  // take a faster path (see SpanBlit.h).
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the list into `viewport` (renderer pixels; the list's pixels map 1:1 onto it) and paints
  // the rest of the target black.
  void Draw(const render::DrawList& list, const SDL_Rect& viewport);

  const Stats& stats() const { return stats_; }
  // The renderer's device was reset (on the phone: the GL context lost while in the background):
  // every texture, label picture and kept layer is dropped and made again as the next frame draws.
  void ForgetTextures();
  // Drawing into our own surface, the picture of the list's first commands is kept once they have
  // stayed the same for three frames (the background, a board at rest, a popup whose opening
  // ended), and later frames start from a copy of it while those commands stay exactly the same.
  // The number of commands the last frame took from that copy (0: it drew them all).
  std::size_t commandsFromLayer() const { return layerUsed_; }
  // Drawing into our own surface, which still holds the last frame, only the places where the
  // commands differ from that frame's are drawn again (each command's old and new place), with
  // the same pixels as drawing the whole frame; when they cover most of the view the whole frame
  // is drawn. Off: every frame drawn whole.
  bool drawDamageOnly = true;
  // The rectangles (target pixels) the last frame drew; empty when it drew the whole viewport.
  const std::vector<SDL_Rect>& lastDamage() const { return damage_; }
  // The target's pixels are no longer the last frame's (another surface at the same address, a
  // window whose content was lost): the next frame is drawn whole.
  void ForgetPicture() { holdsLast_ = false; }
  // Where a label's letters land (list pixels, origin lower-left, outline included) at the size it
  // is drawn (after best fit), and whether they stay inside its box.
  struct TextLayout {
    engine::Rect ink;
    int fontPixels = 0;
    bool fits = false;
  };
  TextLayout LayOutText(const render::DrawCommand& c, int listHeight);
  // The surface behind a software renderer (null: none, or not ours to write).
  void SetTarget(SDL_Surface* target);
  // New rasterisations per frame before a near size already cached is stretched instead, so a
  // zoom animation does not stall a frame.
  int rasterBudgetPerFrame = 12;
  std::size_t textureBudgetBytes = 192u << 20;

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long lastUsed = 0;
    std::size_t bytes = 0;
    std::shared_ptr<const void> keepAlive;
    bool text = false;
    std::string vectorSource;  // for rasterised SVGs: the file, to keep vectorSizes_ in step
    std::shared_ptr<SpanImage> spans;  // the fast path's copy (direct targets only)
    // Turned or mirrored copies of parts of spans, made when first drawn so.
    struct Turn {
      SDL_Rect src;
      bool swapAxes, flipU, flipV;
      std::shared_ptr<SpanImage> image;
    };
    std::vector<Turn> turns;
  };
  // One open face per style (0 the body font, 1 its bold face, 2 the display font), set to the
  // size and outline wanted before each use: a face per size held megabytes of FreeType and
  // HarfBuzz tables for labels that are drawn once and then kept as pictures.
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0, outline = 0;
  };


  Texture* PictureTexture(const render::Sprite& s, engine::Vec2 size);
  void RasterSize(const render::Sprite& s, engine::Vec2 size, int& w, int& h) const;
  static std::string RasterKey(const std::string& file, int w, int h);
  static SDL_Surface* Rasterise(const std::string& file, int w, int h);
  static std::shared_ptr<const std::string> VectorSource(const std::string& file);
  static std::shared_ptr<const std::string> FontFile(const std::string& path);
  Texture* FindRaster(const std::string& file, int w, int h);
  // damageOnly: for the commands that meet the damage (FindDamage's) only.
  void RasteriseAhead(const render::DrawList& list, bool damageOnly);
  Texture* TextTexture(const render::DrawCommand& c, int& fontPx);
  Texture* MakeTextTexture(const std::string& key, const render::DrawCommand& c, int fontPx, int wrapWidth);
  TTF_Font* Font(int px, int style, int outline = 0);
  void CloseFaces();
  void DrawPicture(const render::DrawCommand& c, const SDL_Rect& vp);
  void DrawText(const render::DrawCommand& c, const SDL_Rect& vp);
  // The texture stretched to dst's size, made once the same stretch is asked for two frames running.
  Texture* StretchedTexture(const render::DrawCommand& c, Texture& t, const SDL_Rect& src, const SDL_FRect& dst);
  std::unordered_set<std::string> stretchesAsked_, stretchesAskedBefore_;
  // The label's texture's place in SDL's coordinates (origin top-left) of a viewport that high.
  SDL_Rect TextPlace(const render::DrawCommand& c, const Texture& t, int viewportHeight) const;
  Texture* Insert(const std::string& key, SDL_Surface* surface, std::shared_ptr<const void> keepAlive = {});
  void Evict();

  // The SDL texture, made on first need when the fast path holds the pixels. False if it cannot be.
  bool EnsureTexture(Texture& t);
  // Draws 1:1, tinted, straight into the target; false when it cannot.
  bool DirectBlit(const SpanImage* image, const SDL_Rect& src, int x, int y, const engine::Color& c);
  // The same for a part of t turned by quarter turns or mirrored (see SpanImage::Turned).
  bool DirectBlitTurned(Texture& t, const SDL_Rect& src, bool swapAxes, bool flipU, bool flipV, int x, int y,
                        const engine::Color& c);
  // A picture drawn upright on the screen but turned by quarter turns (a board's outline pieces):
  // copied 1:1 from a turned copy when its size matches. False when it is not such a picture.
  bool DrawQuarterTurned(const render::DrawCommand& c, Texture& t, const SDL_Rect& vp);
  // A plain-colour rectangle filled (blended) straight into the target; false when it cannot be.
  bool DirectFill(const render::DrawCommand& c, const SDL_Rect& vp);
  // A scaled copy drawn as SDL's software renderer draws it, from a stretch kept while it is drawn.
  bool StretchLikeSdl(const render::DrawCommand& c, Texture& t, const SDL_Rect& src, const SDL_FRect& dst,
                      const SDL_Rect& vp);
  struct SdlStretch {
    SDL_Surface* surface = nullptr;
    std::shared_ptr<const SpanImage> from;  // keeps the key's picture alive
    long lastUsed = 0;
  };
  std::unordered_map<std::string, SdlStretch> sdlStretches_;
  void DropSdlStretches(long unusedFor);  // those not drawn for that many frames (-1: all)
  // Writes what SDL still holds to the target, before drawing into it ourselves.
  void FlushSdl();
  // SDL draws the command (a scaled or turned copy, a fill through SDL): it is exact under a clip
  // only when the clip holds all of it.
  void DrewThroughSdl() { drewViaSdl_ = true; }

  // Where a command can put pixels on the target (target pixels, within the viewport; empty: none).
  SDL_Rect BoxOf(const render::DrawCommand& c, const SDL_Rect& vp);
  // The rectangles to draw again for `list` on the last frame's picture, and every command's box
  // (boxes_, viaSdl_ made for `list`). False when the whole frame is to be drawn.
  bool FindDamage(const render::DrawList& list, const SDL_Rect& vp);
  // Draws the commands that meet the damage, clipped to it; false when one could not be drawn
  // exactly (SDL drew it under a clip that cut it), and the frame is to be drawn whole.
  bool DrawDamage(const render::DrawList& list, const SDL_Rect& vp);
  void DrawWhole(const render::DrawList& list, const SDL_Rect& vp, std::size_t split);
  void DrawCommandAt(const render::DrawList& list, std::size_t i, const SDL_Rect& vp);
  // The layer's pixels of `r` into the target; the background's colour when `fromLayer` is false.
  void Restore(const SDL_Rect& r, bool fromLayer, Uint32 background);

  // The kept picture of the first commands (see commandsFromLayer).
  struct Layer {
    render::ShownPicture commands;  // the list it was taken from
    std::size_t count = 0;          // how many of its commands it holds
    std::vector<std::uint32_t> pixels;
    SDL_Rect viewport{};
    SDL_Surface* target = nullptr;
    int fontGeneration = 0;
  };
  // Paints the viewport from the layer when the list still starts with its commands; says how many.
  std::size_t StartFromLayer(const render::DrawList& list, const SDL_Rect& vp);
  void KeepLayer(const render::DrawList& list, std::size_t count, const SDL_Rect& vp);
  static constexpr std::size_t kLayerMinCommands = 8;  // fewer are cheaper to draw than to copy
  Layer layer_;
  render::ShownPicture lastList_;   // the previous frame's list
  std::size_t lastSplit_ = 0;       // its leading commands that the frame before had the same
  std::size_t layerUsed_ = 0;
  bool provisional_ = false;        // the command just drawn used a stand-in (a later frame draws it better)
  bool drewViaSdl_ = false;         // the command just drawn went through SDL's own drawing

  // The last frame's picture on the target (lastList_): each command's box and whether SDL drew it,
  // and boxes to draw again at the next frame (stand-ins, SDL's draws cut by a clip).
  bool holdsLast_ = false;
  SDL_Rect heldViewport_{};
  SDL_Surface* heldTarget_ = nullptr;
  int heldFontGeneration_ = 0;
  std::vector<SDL_Rect> boxes_, newBoxes_;
  std::vector<char> viaSdl_, newViaSdl_;
  std::vector<SDL_Rect> redrawNext_;
  std::vector<SDL_Rect> damage_;
  SDL_Rect clip_{};  // where the direct paths may draw: the viewport, or the damage rectangle drawn

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;
  bool sdlPending_ = false;
  SDL_Rect viewport_{};  // SDL may hold draws not yet written to the target
  long frame_ = 0;
  int rasterThisFrame_ = 0;
  int fontGeneration_ = 0;
  bool fontErrorLogged_ = false;
  Stats stats_;
  std::unordered_map<std::string, Texture> textures_;
  // Sizes cached per vector source, to find a stand-in when over the rasterising budget.
  std::unordered_map<std::string, std::vector<std::pair<int, int>>> vectorSizes_;
  Face faces_[3];
  std::unordered_map<std::string, SDL_Surface*> rasteredAhead_;  // made for this frame, not yet drawn
  std::unordered_map<std::string, bool> failed_;  // sources that could not be loaded (logged once)
};

}  // namespace sdl
