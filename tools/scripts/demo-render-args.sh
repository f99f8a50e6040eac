# The demo render of the README, for the render tool: the built-in demo voice sings for 3 s and
# 6 s of silence follow; FREEZE GAIN stands at 70 % (-3 dB); FREEZE goes on at 2 s and off at
# 7 s, automated as a host automates the plug-in's FREEZE parameter. Sourced by
# build-and-render.sh, readme-pictures.sh and render-identity.sh, so that all of them render the
# same sound.
demo_render_args=(--seconds 3 --tail 6
                  --param "FREEZE GAIN=0.7@0" --param "FREEZE=1@2" --param "FREEZE=0@7")
