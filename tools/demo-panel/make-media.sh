#!/usr/bin/env bash
# Makes the demo panel's media with ffmpeg: small test-pattern videos, the live loop and its HLS
# segments, a logo and a poster. Runs once per build folder.
set -euo pipefail
out="$1"
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
video="testsrc2=size=320x180:rate=25"
x264=(-c:v libx264 -preset ultrafast -tune zerolatency -pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 -b:v 250k)

# The live loop: 12 s, cut into six 2-second HLS segments and kept whole for MPEG-TS.
ff -f lavfi -i "$video:duration=12" -f lavfi -i "sine=frequency=440:duration=12" "${x264[@]}" -c:a aac -b:a 64k \
   -force_key_frames "expr:gte(t,n_forced*2)" -f mpegts live.ts
ff -i live.ts -c copy -f segment -segment_time 2 -segment_format mpegts -reset_timestamps 0 "seg%d.ts"

# A quality ladder: the same 12 s at 360 and at 720 lines, in 2-second HLS segments
# ("ladder360_<k>.ts", "ladder720_<k>.ts"), so a player's choice of variant shows in its picture.
for lines in 360 720; do
  ff -f lavfi -i "testsrc2=size=$((lines * 16 / 9))x${lines}:rate=25:duration=12" -f lavfi -i "sine=frequency=440:duration=12" "${x264[@]}" \
     -b:v $((lines * 2))k -c:a aac -b:a 64k -force_key_frames "expr:gte(t,n_forced*2)" \
     -f segment -segment_time 2 -segment_format mpegts -reset_timestamps 0 "ladder${lines}_%d.ts"
done

# On-demand files: a short and a long MP4, and a Matroska file with two audio tracks and subtitles.
ff -f lavfi -i "$video:duration=20" -f lavfi -i "sine=frequency=330:duration=20" "${x264[@]}" -c:a aac -b:a 64k -movflags +faststart movie_short.mp4
ff -f lavfi -i "$video:duration=70" -f lavfi -i "sine=frequency=550:duration=70" "${x264[@]}" -c:a aac -b:a 64k -movflags +faststart movie_long.mp4
# A feature-length film (10 minutes) at a low frame rate, so resuming deep into a film can be tried.
ff -f lavfi -i "testsrc2=size=320x180:rate=10:duration=600" -f lavfi -i "sine=frequency=440:duration=600" -c:v libx264 -preset ultrafast \
   -pix_fmt yuv420p -g 20 -keyint_min 20 -sc_threshold 0 -b:v 60k -c:a aac -b:a 32k -movflags +faststart movie_feature.mp4
# The archive of a past programme: half an hour, tiny and at a low frame rate.
ff -f lavfi -i "testsrc2=size=160x90:rate=5:duration=1800" -f lavfi -i "sine=frequency=250:duration=1800" -c:v libx264 -preset ultrafast \
   -pix_fmt yuv420p -g 10 -keyint_min 10 -sc_threshold 0 -b:v 30k -c:a aac -b:a 24k -movflags +faststart archive.mp4
cat > subs.srt <<'SRT'
1
00:00:01,000 --> 00:00:05,000
Demo subtitle one

2
00:00:06,000 --> 00:00:10,000
Demo subtitle two
SRT
ff -f lavfi -i "$video:duration=20" -f lavfi -i "sine=frequency=300:duration=20" -f lavfi -i "sine=frequency=600:duration=20" -i subs.srt \
   -map 0:v -map 1:a -map 2:a -map 3:s "${x264[@]}" -c:a aac -b:a 64k -c:s srt \
   -metadata:s:a:0 language=eng -metadata:s:a:0 title=English -metadata:s:a:1 language=fra -metadata:s:a:1 title=Français \
   -metadata:s:s:0 language=eng multi.mkv
rm -f subs.srt
# An episode as panel servers often send one: Matroska muxed on the fly, with neither a length
# nor an index in it.
ff -f lavfi -i "$video:duration=20" -f lavfi -i "sine=frequency=500:duration=20" "${x264[@]}" -c:a aac -b:a 64k -f matroska pipe:1 > streamed.mkv

ff -f lavfi -i "testsrc2=size=256x256:rate=1" -frames:v 1 logo.png
ff -f lavfi -i "testsrc=size=240x360:rate=1" -frames:v 1 poster.jpg
ff -f lavfi -i "mandelbrot=size=640x360:rate=1" -frames:v 1 backdrop.jpg
ff -f lavfi -i "smptehdbars=size=640x360:rate=1" -frames:v 1 backdrop2.jpg
touch media.stamp
