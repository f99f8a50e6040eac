# The demo render of the README, for the render tool: the built-in demo voice sings for 3 s and
# 6 s of silence follow; FREEZE GAIN stands at 70 % (-3 dB, so that the held voice sounds almost
# as loud as the live one); FREEZE goes on at 2 s and off at 7 s, automated as a host automates
# the plug-in's FREEZE parameter. Sourced by build-and-render.sh and readme-pictures.sh, so that
# the picture shows the sound the command renders.
demo_render_args=(--seconds 3 --tail 6
                  --param "FREEZE GAIN=0.7@0" --param "FREEZE=1@2" --param "FREEZE=0@7")
