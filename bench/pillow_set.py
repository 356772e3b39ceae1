#!/usr/bin/env python3
"""The image set that render_set makes, made the plain way with Pillow: the yardstick of
bench/vs_pillow. Every target starts from its source as loaded, as a straightforward program
would; the options are render_set's defaults (Mitchell's nearest Pillow kin, bicubic;
compression 6; white background; 2x width 400).

    pillow_set.py --icon PATH [--launch PATH] --out FOLDER [--format 1|2]
"""

import argparse
import io
import os
import struct

from PIL import Image

ANDROID = [(36, 36, "Android_LauncherIcon36"), (48, 48, "Android_LauncherIcon48"),
           (72, 72, "Android_LauncherIcon72"), (96, 96, "Android_LauncherIcon96"),
           (144, 144, "Android_LauncherIcon144"), (192, 192, "Android_LauncherIcon192"),
           (426, 320, "Android_SplashImage426"), (470, 320, "Android_SplashImage470"),
           (640, 480, "Android_SplashImage640"), (960, 720, "Android_SplashImage960"),
           (24, 24, "Android_NotificationIcon24"), (36, 36, "Android_NotificationIcon36"),
           (48, 48, "Android_NotificationIcon48"), (72, 72, "Android_NotificationIcon72"),
           (96, 96, "Android_NotificationIcon96")]
IPHONE = [(120, "iPhone_AppIcon120"), (180, "iPhone_AppIcon180"), (80, "iPhone_Spotlight80"),
          (120, "iPhone_Spotlight120"), (58, "iPhone_Setting58"), (87, "iPhone_Setting87"),
          (40, "iPhone_Notification40"), (60, "iPhone_Notification60")]
IPAD = [(152, "iPad_AppIcon152"), (167, "iPad_AppIcon167"), (80, "iPad_SpotLight80"),
        (58, "iPad_Setting58"), (40, "iPad_Notification40")]
WINDOWS = [(44, "UWP_DelphiLogo44"), (150, "UWP_DelphiLogo150")]
ICO_SIZES = [16, 24, 32, 48, 64, 72, 96, 128, 256, 512]
LAUNCH_MARKS = ("Android_Splash", "iPhone_Launch", "iPad_Launch")


def targets(twox, width, height):
    h2 = int(twox * (width / height))
    rows = list(ANDROID)
    rows += [(s, s, i) for s, i in IPHONE + IPAD + WINDOWS]
    rows += [(1024, 1024, "iOS_AppStore1024"), (twox, h2, "iPhone_Launch2x"), (twox, h2, "iPhone_LaunchDark2x")]
    rows += [(2 * twox, 2 * h2, i) for i in ("iPhone_Launch3x", "iPhone_LaunchDark3x", "iPad_Launch2x",
                                            "iPad_LaunchDark2x")]
    return rows


def fitted(w, h, bw, bh):
    scale = bw / w if w / bw > h / bh else bh / h
    return max(1, round(w * scale)), max(1, round(h * scale))


# Pillow's default quantiser, as a plain program calls it: median cut for RGB, fast octree for
# RGBA. Run with --fast-octree for its fastest one on every image, which is several times
# quicker on the launch image and much coarser.
QUANTIZER = None


def reduce256(image):
    return image.quantize(256, method=QUANTIZER, dither=Image.Dither.NONE).convert(image.mode)


def blend(image, background):
    if image.mode != "RGBA":
        return image
    canvas = Image.new("RGBA", image.size, background)
    canvas.alpha_composite(image)
    return canvas.convert("RGB")


def render(source, width, height, ident, fmt, background):
    image = source.copy()
    if fmt == 1:
        image = reduce256(image)
    size = fitted(image.width, image.height, width, height)
    if size != image.size:
        image = image.resize(size, Image.Resampling.BICUBIC)
    if width != height:
        image = blend(image, background)
        if image.size != (width, height):
            canvas = Image.new("RGB", (width, height), background)
            canvas.paste(image, ((width - image.width) // 2, (height - image.height) // 2))
            image = canvas
    elif "iOS_AppStore" in ident:
        image = blend(image, background)
    if fmt == 1:
        image = image.quantize(256, method=QUANTIZER, dither=Image.Dither.NONE)
    return image


def write_ico(icon, path):
    frames = []
    for side in ICO_SIZES:
        size = fitted(icon.width, icon.height, side, side)
        frame = icon.convert("RGBA").resize(size, Image.Resampling.BICUBIC)
        data = io.BytesIO()
        frame.save(data, "PNG", compress_level=6)
        frames.append((size, data.getvalue()))
    # The ICO directory by hand: Pillow's own writer stops at 256 pixels.
    out = struct.pack("<HHH", 0, 1, len(frames))
    offset = 6 + 16 * len(frames)
    for (w, h), data in frames:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(d for _, d in frames))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--icon", required=True)
    parser.add_argument("--launch")
    parser.add_argument("--out", required=True)
    parser.add_argument("--format", type=int, default=2)
    parser.add_argument("--fast-octree", action="store_true")
    args = parser.parse_args()
    if args.fast_octree:
        global QUANTIZER
        QUANTIZER = Image.Quantize.FASTOCTREE
    os.makedirs(args.out, exist_ok=True)
    icon = Image.open(args.icon)
    icon.load()
    icon = icon.convert("RGBA" if "A" in icon.getbands() or "transparency" in icon.info else "RGB")
    launch = None
    if args.launch:
        launch = Image.open(args.launch).convert("RGB")
    shape = launch or icon
    background = (255, 255, 255)
    for width, height, ident in targets(400, shape.width, shape.height):
        source = launch if launch is not None and any(m in ident for m in LAUNCH_MARKS) else icon
        image = render(source, width, height, ident, args.format, background)
        image.save(os.path.join(args.out, ident + ".png"), "PNG", compress_level=6)
    write_ico(icon, os.path.join(args.out, "Icon_MainIcon.ico"))


if __name__ == "__main__":
    main()
