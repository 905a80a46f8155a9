<?xml version="1.0" encoding="UTF-8"?>
<palette name="not a tileset"/>
