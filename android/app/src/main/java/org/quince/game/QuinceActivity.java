package org.quince.game;

import org.libsdl.app.SDLActivity;

/** SDL's activity with the game's libraries: SDL_main is in libmain.so. */
public class QuinceActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {
            "c++_shared",
            "SDL2",
            "SDL2_image",
            "SDL2_ttf",
            "SDL2_mixer",
            "main",
        };
    }
}
