<?xml version="1.0" encoding="UTF-8"?>
<tileset firstgid="9" name="external" tilewidth="16" tileheight="16" spacing="2">
 <image source="../images/external.png" width="64" height="48"/>
</tileset>
